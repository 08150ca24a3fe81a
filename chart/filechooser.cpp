#include "chart/filechooser.h"

#include <QFileDialog>

#include "chart/dialogrunner.h"

namespace tessaly {
namespace {

FileChooser& Installed() {
  static FileChooser chooser;
  return chooser;
}

}  // namespace

QString ChooseOpenFile(QWidget* parent, const FileRequest& request) {
  if (Installed()) return Installed()(parent, request);
  QFileDialog dialog(parent, request.title, request.folder, request.filter);
  // Qt's own dialog matches the filter ignoring case, so "*.WFC" also lists
  // the lower-case files a Linux folder usually holds.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

void SetFileChooser(FileChooser chooser) { Installed() = std::move(chooser); }

}  // namespace tessaly
