// TGP: the parameter window of the current window.
#include "chart/dialogrunner.h"
#include "chart/paramdialog.h"
#include "chart/tgp.h"

namespace tessaly {

void TGP::Tiao() {
  ChartWindow* w = CurrentWindow();
  if (w == nullptr) return;
  // Each change re-translates the rewritten text and runs it with the
  // values its INPUT lines now carry, then the whole control repaints: the
  // other windows may share the bars' scale with this one.
  TTTiao dialog(
      *w,
      [this, w](const std::string& text) {
        ReportRun(w, w->SetProgText(text, std::string()));
        Repaint();
      },
      this);
  RunDialog(dialog);
}

}  // namespace tessaly
