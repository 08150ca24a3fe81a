// TGP: the window stack (number of windows, current window, layout) and the
// formulas the windows run.
#include <algorithm>
#include <cmath>

#include "chart/tgp.h"

namespace tessaly {

// The height the K-line windows share: the control's height less FTABH while the tab strip is
// shown.
int TGP::AvailableHeight() const { return height() - (FShowTab ? FTABH : 0); }

// Run before the heights are used. A GSH[0] of zero marks a layout not made yet (DelCurWin sets
// it), which gets the default shares. Otherwise, a change of the available height since OLDHD
// rescales the existing heights.
void TGP::EnsureLayout() {
  const int available = AvailableHeight();
  if (GSH[0] == 0) {
    DefaultLayout(available, FTechWindows, &GSH);
    OLDHD = available;
  } else if (available != OLDHD) {
    Rescale(available);
  }
}

// FSH is scaled by available / OLDHD and truncated, and VOLH takes the rest of the full height.
// For example, OLDHD 400, available 500 and FSH 250 give f 1.25 and FSH 312. When ScaleLayout
// refuses, or no earlier height is known, the default shares are used instead.
void TGP::Rescale(int available) {
  if (OLDHD > 0 && GSH[0] != 0) {
    const double f = static_cast<double>(available) / OLDHD;
    if (FSH > 0) {
      FSH = static_cast<int>(std::trunc(FSH * f));
      VOLH = height() - FSH;
    }
    if (!ScaleLayout(available, OLDHD, FTechWindows, &GSH)) DefaultLayout(available, FTechWindows, &GSH);
  } else {
    DefaultLayout(available, FTechWindows, &GSH);
  }
  OLDHD = available;
}

// CurGS is set on the one window at CURGS and cleared on every other one of all kWindows, hidden
// ones included.
void TGP::MarkCurrent() {
  for (int i = 0; i < kWindows; ++i) GS[static_cast<size_t>(i)]->CurGS = i == CURGS;
}

// Only the lowest visible K-line window carries the time axis.
void TGP::UpdateBottomAxes() {
  for (int i = 0; i < kWindows; ++i) {
    GS[static_cast<size_t>(i)]->ShowBottom = FShowBottom && i == FTechWindows - 1;
  }
  // The time-share volume window takes the axis flag as it is, whatever the number of K-line
  // windows.
  FS_VOL->ShowBottom = FShowBottom;
}

// Only a failure is reported, carrying the window's FErrorString; a success emits nothing.
void TGP::ReportRun(ChartWindow* w, bool ok) {
  if (!ok) emit OnError(this, QString::fromStdString(w->FErrorString));
}

void TGP::RunFormulas() {
  for (int i = 0; i < FTechWindows; ++i) {
    ChartWindow* w = GS[static_cast<size_t>(i)].get();
    ReportRun(w, w->RunFormula());
  }
}

// Growing runs the formulas of the newly shown windows, which may have waited hidden; shrinking
// runs none. The current index is clamped into the new range (CURGS 4 with n 3 becomes 2). The
// heights go back to the default shares, and OLDHD is synced so EnsureLayout does not rescale them
// again.
void TGP::SetTechWindows(int n) {
  if (n < 1 || n > kWindows || n == FTechWindows) return;
  GS[static_cast<size_t>(CURGS)]->CurGS = false;
  GS[static_cast<size_t>(FTechWindows - 1)]->ShowBottom = false;
  for (int i = FTechWindows; i < n; ++i) {
    ChartWindow* w = GS[static_cast<size_t>(i)].get();
    ReportRun(w, w->RunFormula());
  }
  FTechWindows = n;
  UpdateBottomAxes();
  if (CURGS >= n) CURGS = n - 1;
  MarkCurrent();
  DefaultLayout(AvailableHeight(), FTechWindows, &GSH);
  OLDHD = AvailableHeight();
  Repaint();
}

// n counts from one: SetCurWin(1) selects GS[0]. FCurWindow follows only while the K-line view is
// shown.
bool TGP::SetCurWin(int n) {
  if (n < 1 || n > FTechWindows) return false;
  CURGS = n - 1;
  MarkCurrent();
  if (!FShowFs) FCurWindow = GS[static_cast<size_t>(CURGS)].get();
  Repaint();
  return true;
}

// Refused in the time-share view, when one window is left, or when the first window is current.
// For example, with four windows and CURGS 1, GS[2] and GS[3] move up to 1 and 2, the removed
// window goes to slot 3, the count becomes 3, and CURGS stays 1.
void TGP::DelCurWin() {
  if (FShowFs || FTechWindows <= 1 || CURGS < 1) return;
  // The removed window keeps its formula and waits below the visible ones.
  std::unique_ptr<ChartWindow> removed = std::move(GS[static_cast<size_t>(CURGS)]);
  for (int i = CURGS; i < FTechWindows - 1; ++i) GS[static_cast<size_t>(i)] = std::move(GS[static_cast<size_t>(i + 1)]);
  GS[static_cast<size_t>(FTechWindows - 1)] = std::move(removed);
  --FTechWindows;
  if (CURGS >= FTechWindows) CURGS = FTechWindows - 1;
  MarkCurrent();
  UpdateBottomAxes();
  if (FCurWindow != nullptr && !FShowFs) FCurWindow = GS[static_cast<size_t>(CURGS)].get();
  // A zero here makes EnsureLayout lay out fresh default shares for the smaller stack.
  GSH[0] = 0;
  Repaint();
}

// Counts the bars from FLeftBar to the end, with FLeftBar clamped into 0..length. A length of 300
// and FLeftBar 250 give 50; FLeftBar 400 gives 0.
int TGP::GetShowCount() const {
  const int n = GetDataLength();
  return n - std::clamp(FLeftBar, 0, n);
}

int TGP::GetDataLength() const { return K_Main->getdatalen(); }

// In the time-share view only "close" is read from the time-share main window; every other name
// still comes from K_Main.
double TGP::GetLast(const std::string& name) const {
  if (FShowFs && name == "close") return FS_Main->GetLast(name);
  return K_Main->GetLast(name);
}

double TGP::FS_GetLast(const std::string& name) const { return FS_Main->GetLast(name); }

std::string TGP::GetLastDate() const { return K_Main->getlastdate(); }

// ---- formulas ------------------------------------------------------------

bool TGP::LoadWfc(ChartWindow* window, const std::string& name) {
  if (window == nullptr) return false;
  // An unknown or empty entry in FGsList fails without touching the window and without a signal.
  const std::string text = FGsList.GetStr(name);
  if (text.empty()) return false;
  // Named first, so that a failing run names the file in its message.
  window->FFileName = FormulaPath(name + ".Wfc").string();
  const bool ok = window->SetProgText(text, std::string());
  ReportRun(window, ok);
  return ok;
}

// An index WindowAt cannot resolve returns false without a run or a repaint.
bool TGP::SetWFCFile(int i, const std::string& file) {
  ChartWindow* w = WindowAt(i);
  if (w == nullptr) return false;
  const bool ok = w->loadprogram(file, std::string());
  ReportRun(w, ok);
  Repaint();
  return ok;
}

bool TGP::SetWFCString(int i, const std::string& text) {
  ChartWindow* w = WindowAt(i);
  if (w == nullptr) return false;
  const bool ok = w->SetProgText(text, std::string());
  ReportRun(w, ok);
  Repaint();
  return ok;
}

bool TGP::SetWFCZY(int i, const std::string& name) {
  ChartWindow* w = WindowAt(i);
  if (w == nullptr) return false;
  const bool ok = LoadWfc(w, name);
  Repaint();
  return ok;
}

// Empty text is refused before anything runs.
bool TGP::SetWFCCurString(const std::string& text) {
  if (text.empty()) return false;
  ChartWindow* w = CurrentWindow();
  const bool ok = w->SetProgText(text, std::string());
  ReportRun(w, ok);
  Repaint();
  return ok;
}

bool TGP::SetWFCCurFile(const std::string& file) {
  if (file.empty()) return false;
  ChartWindow* w = CurrentWindow();
  const bool ok = w->loadprogram(file, std::string());
  ReportRun(w, ok);
  Repaint();
  return ok;
}

bool TGP::SetWFCCurZY(const std::string& name) {
  if (name.empty()) return false;
  const bool ok = LoadWfc(CurrentWindow(), name);
  Repaint();
  return ok;
}

// The time-share pair, K_Main and GS[1] load fixed names. From GS[2] on, each window takes
// FTabList one slot further along (GS[2] uses FTabList[3]). A window whose slot is past the list's
// end keeps the formula it has.
void TGP::ReStoreWfc() {
  LoadWfc(FS_Main.get(), "FS");
  LoadWfc(FS_VOL.get(), "FSVOL");
  LoadWfc(K_Main, "MA");
  LoadWfc(GS[1].get(), "VOL");
  for (int i = 2; i < kWindows; ++i) {
    if (static_cast<size_t>(i + 1) < FTabList.size()) LoadWfc(GS[static_cast<size_t>(i)].get(), FTabList[static_cast<size_t>(i + 1)]);
  }
  Repaint();
}

}  // namespace tessaly
