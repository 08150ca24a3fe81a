#pragma once
// How the chart's modal dialogs are shown. The program shows them with
// exec(); a test installs a runner that works the dialog's widgets with
// QTest events and returns the dialog's result, so no test ever waits on an
// event loop of its own.
#include <functional>

class QDialog;

namespace tessaly {

using DialogRunner = std::function<int(QDialog&)>;

// Shows dialog modally through the installed runner (exec() when none) and
// returns its result code.
int RunDialog(QDialog& dialog);
// Installs runner for every later RunDialog; an empty one restores exec().
void SetDialogRunner(DialogRunner runner);

}  // namespace tessaly
