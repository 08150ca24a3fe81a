// TGP: the usage notes of the current window's formula and the formula
// file a user picks for it.
#include <filesystem>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "chart/dialogrunner.h"
#include "chart/filechooser.h"
#include "chart/flatbutton.h"
#include "chart/notesdialog.h"
#include "chart/tgp.h"
#include "formula/editortext.h"
#include "formula/formulafile.h"

namespace tessaly {
namespace {

// Where a window's notes are saved: its file name without the folder (the
// name may have been written with '\'). A window that never had a formula
// file saves under "temp.wfc", so the notes are kept all the same.
std::string NotesFileName(const std::string& fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  return name.empty() ? std::string("temp.wfc") : name;
}

}  // namespace

bool TGP::ShowNote() {
  ChartWindow* w = CurrentWindow();
  if (w == nullptr) return false;
  TNotes dialog(QString::fromStdString(w->FFileName), QString::fromStdString(UsageNotes(w->GetProgText())), this);
  if (RunDialog(dialog) != mrYes) return true;

  const std::string text = WithUsageNotes(w->GetProgText(), dialog.Notes().toStdString());
  const std::filesystem::path root = FProgramFolder.empty() ? std::filesystem::path(".") : FProgramFolder;
  const std::filesystem::path file = ResolvePath(root, NotesFileName(w->FFileName));
  std::string error;
  if (!WriteWholeFileAtomic(file, EncodeFormulaFile(text), &error)) {
    // The window keeps the formula it runs; the file on disk is untouched.
    if (FPrompter != nullptr) FPrompter->error(error);
    return true;
  }
  const bool ok = w->loadprogram(file.string(), std::string());
  ReportRun(w, ok);
  Repaint();
  return true;
}

bool TGP::LoadFormulaFileDialog() {
  FileRequest request;
  request.title = QStringLiteral("加载指标公式");
  request.filter = QStringLiteral("WFC File (*.WFC)");
  request.defaultSuffix = QStringLiteral("wfc");
  request.folder =
      QString::fromStdString((FProgramFolder.empty() ? std::filesystem::path(".") : FProgramFolder).string());
  const QString file = ChooseOpenFile(this, request);
  if (file.isEmpty()) return false;
  return SetWFCCurFile(file.toStdString());
}

}  // namespace tessaly
