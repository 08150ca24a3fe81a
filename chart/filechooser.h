#pragma once
// How the chart asks for a file to open. The program shows a file dialog;
// a test installs a chooser that answers at once, so no test waits on a
// dialog (as with RunDialog for the chart's own dialogs).
#include <QString>
#include <functional>

class QWidget;

namespace tessaly {

struct FileRequest {
  QString title;          // the dialog's caption
  QString filter;         // "WFC File (*.WFC)"
  QString defaultSuffix;  // without the dot
  QString folder;         // where the dialog starts
};

// The chosen file's path; empty when the user cancelled.
using FileChooser = std::function<QString(QWidget* parent, const FileRequest& request)>;

QString ChooseOpenFile(QWidget* parent, const FileRequest& request);
// Installs chooser for every later ChooseOpenFile; an empty one restores the
// file dialog.
void SetFileChooser(FileChooser chooser);

}  // namespace tessaly
