// TGP: the formula editor on the current window's formula.
#include <filesystem>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "chart/dialogrunner.h"
#include "chart/formulaeditor.h"
#include "chart/tgp.h"
#include "formula/formulafile.h"

namespace tessaly {

bool TGP::EditFunc() {
  ChartWindow* w = CurrentWindow();
  if (w == nullptr) return false;
  TEditFunc1 editor(this, FPrompter, this);
  editor.SetText(QString::fromStdString(AsciiUpper(w->GetProgText())));
  editor.setWindowTitle(QStringLiteral("公式编辑器") + QStringLiteral(" - ") + QString::fromStdString(w->FFileName));
  if (RunDialog(editor) != QDialog::Accepted) return true;

  // The editor's "确定" has already made its text the window's program
  // (repainting, or showing the error); what is left is the file.
  const std::filesystem::path root = FProgramFolder.empty() ? std::filesystem::path(".") : FProgramFolder;
  std::filesystem::path file;
  std::string bytes;
  if (w->FFileName.empty()) {
    // A window without a formula file keeps its text in the work folder
    // temp\, never in whatever the working directory happens to be.
    file = ResolvePath(root, "temp\\temp.zb");
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    w->FFileName = file.string();
    bytes = w->GetProgText();
  } else {
    const std::filesystem::path named(w->FFileName);
    file = named.is_absolute() ? named : ResolvePath(root, w->FFileName);
    bytes = EncodeFormulaFile(editor.Text().toStdString());
  }
  std::string error;
  if (!WriteWholeFileAtomic(file, bytes, &error) && FPrompter != nullptr) FPrompter->error(error);
  return true;
}

}  // namespace tessaly
