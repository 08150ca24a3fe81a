/*
 * A function-local static holds the installed runner; RunDialog calls it when set and falls back
 * to exec() otherwise.
 */
#include "chart/dialogrunner.h"

#include <QDialog>

namespace tessaly {
namespace {

DialogRunner& Installed() {
  static DialogRunner runner;
  return runner;
}

}  // namespace

int RunDialog(QDialog& dialog) {
  if (Installed()) return Installed()(dialog);
  return dialog.exec();
}

void SetDialogRunner(DialogRunner runner) { Installed() = std::move(runner); }

}  // namespace tessaly
