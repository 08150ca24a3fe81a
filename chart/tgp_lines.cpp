// TGP: user-drawn lines — the drawing tools, placing a line with the mouse,
// selecting, moving and reshaping lines, and the operations on all of them.
//
// While a line is placed, FLine's anchors are control pixels; the finished
// line is stored in bars and prices of its window, so it stays on them
// through scrolling, zooming and range changes. Every bar and price written
// here is checked: an anchor never takes a value a pixel computation cannot
// hold, and a price never becomes infinite or NaN.
#include <QApplication>
#include <QGuiApplication>
#include <QCursor>
#include <QDialog>
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/addstrdialog.h"
#include "chart/dialogrunner.h"
#include "chart/icons.h"
#include "chart/tgp.h"

namespace tessaly {
namespace {

// A bar index from a computed value: truncated, and held within Int32 (a
// value that is not a number leaves the old one).
int32_t BarOf(double v, int32_t old) {
  if (std::isnan(v)) return old;
  const double t = std::trunc(v);
  if (t <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (t >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(t);
}

// A price is stored only when it is a finite single.
void SetPrice(float* slot, double v) {
  const auto f = static_cast<float>(v);
  if (std::isfinite(f)) *slot = f;
}

int32_t AddBars(int32_t bar, int n) {
  return BarOf(static_cast<double>(bar) + n, bar);
}

bool IsMarker(const XXLine& l) { return l.FType == 50 || l.FType == 51; }

bool IsShown(const ChartWindow& w, const XXLine& l) { return w.FShowLine && l.Fweek == w.ZhouQi; }

// The plot's height in pixels (FRect spans one more).
int PlotHeightOf(const ChartWindow& w) { return w.FRect.Bottom - w.FRect.Top - 1; }

}  // namespace

void TGP::BeginLineTool(int type, const std::string& hint) {
  if (type == 0) {
    ReleaseLinePointer();
    FCursorType = TCursorType::ctNone;
    unsetCursor();
    return;
  }
  if (type < 0 || type == 25 || type == 26 || type > 50) return;
  ReleaseLinePointer();
  FCurWindow = FShowFs ? FS_Main.get() : K_Main;
  FCursorType = TCursorType::ctDrawLine;
  FLineCount = 0;
  FLineWindow = nullptr;
  FLine = XXLine{};
  FLine.FType = static_cast<uint8_t>(type);
  FLine.FName = ClampAnsi(hint, kNameChars);
  FLine.FPointCount = PointCountOf(type);
  FLine.FColor = 0x00FFFF;  // yellow
  FLine.FLineWidth = 1;
  FLine.FLineType = 0;
  FLine.FFontSize = 8;
  setCursor(DrawingCursor());
  Repaint();
}

void TGP::ClearLine() {
  for (auto& w : GS) w->ClearLine();
  FS_Main->ClearLine();
  FS_VOL->ClearLine();
  Repaint();
}

void TGP::delLastline() {
  if (FlastWindow == nullptr || FlastWindow->FLine.empty()) return;
  FlastWindow->delLastline();
  Repaint();
}

void TGP::HideLine(bool show) {
  for (auto& w : GS) w->FShowLine = show;
  FS_Main->FShowLine = FS_VOL->FShowLine = show;
  Repaint();
}

void TGP::ChangeLineStyle(TColor color, int width) {
  // Only while the chart or its information panel (a child window of the
  // control) is where the user works.
  const QWidget* active = QApplication::activeWindow();
  const bool panel = active != nullptr && active != window() && isAncestorOf(active);
  if (!hasFocus() && !panel) return;
  if (FCurWindow == nullptr) return;
  for (auto& l : FCurWindow->FLine) {
    if (!l->Bedit) continue;
    l->FColor = color;
    l->FLineWidth = width;
  }
  Repaint();
}

void TGP::ChangeLineColor(TColor color) {
  if (FCurWindow == nullptr) return;
  for (auto& l : FCurWindow->FLine) {
    if (l->Bedit) l->FColor = color;
  }
  Repaint();
}

void TGP::ChangeLinewide(int width) {
  if (FCurWindow == nullptr) return;
  for (auto& l : FCurWindow->FLine) {
    if (l->Bedit) l->FLineWidth = width;
  }
  Repaint();
}

void TGP::LeftLineMove(int n) {
  for (auto& l : K_Main->FLine) {
    for (int32_t& x : l->FXX) x = AddBars(x, n);
  }
  Repaint();
}

bool TGP::SaveUserLine() {
  FLineFileError.clear();
  bool ok = true;
  for (int i = 0; i < kWindows; ++i) {
    std::string why;
    if (!GS[static_cast<size_t>(i)]->SaveUserLine(FProgramFolder, i, &why) && ok) {
      ok = false;
      FLineFileError = why;
    }
  }
  return ok;
}

bool TGP::LoadUserLine() {
  FLineFileError.clear();
  bool ok = true;
  // Every window loads its own file: one refused file keeps no other
  // window's lines from loading.
  for (int i = 0; i < kWindows; ++i) {
    std::string why;
    if (!GS[static_cast<size_t>(i)]->LoadUserLine(FProgramFolder, i, &why) && ok) {
      ok = false;
      FLineFileError = why;
    }
  }
  Repaint();
  return ok;
}

bool TGP::AddMarker(int window, int type, int bar, double price, const std::string& text, TColor colour) {
  ChartWindow* w = WindowAt(window);
  if (w == nullptr || (type != 50 && type != 51) || !std::isfinite(static_cast<float>(price))) return false;
  auto l = std::make_unique<XXLine>();
  l->FType = static_cast<uint8_t>(type);
  l->Fweek = w->ZhouQi;
  l->fcode = ClampAnsi(FSTKLABEL, kCodeChars);
  l->FColor = colour;
  l->FPointCount = 1;
  l->FLineWidth = 1;
  l->FFontSize = 8;
  l->FString = ClampAnsi(text, kStringChars);
  l->FXX = {bar, bar, bar};
  const auto p = static_cast<float>(price);
  l->FYY = {p, p, p};
  w->FLine.push_back(std::move(l));
  Repaint();
  return true;
}

// ---- the mouse -----------------------------------------------------------------

QPoint TGP::ConfineToPlot(const QPoint& pos) {
  if (FLineWindow == nullptr) return pos;
  const TRect& r = FLineWindow->FRect;
  const QPoint inside(std::clamp(pos.x(), r.Left, std::max(r.Left, r.Right - 1)),
                      std::clamp(pos.y(), r.Top, std::max(r.Top, r.Bottom - 1)));
  // The pointer itself goes back into the plot, as if it could not leave.
  if (inside != pos && FLineGrab && isVisible()) QCursor::setPos(mapToGlobal(inside));
  return inside;
}

void TGP::ReleaseLinePointer() {
  if (FLineGrab) {
    releaseMouse();
    FLineGrab = false;
  }
}

bool TGP::LinePress(const QPoint& pos) {
  if (FCursorType == TCursorType::ctDrawLine) {
    if (FLineCount == 0 && FCurWindow != nullptr) {
      FLineWindow = FCurWindow;
      FLine.nleft = FCurWindow->FCurLeft;
      SetPrice(&FLine.nprice, FCurWindow->FCurValue);
      // Anchors not yet placed stand on the last placed one.
      FLine.FXX.fill(pos.x());
      FLine.FYY.fill(static_cast<float>(pos.y()));
      FLineCount = 1;
      // Platforms without pointer grabs (offscreen) keep the anchors in the
      // plot all the same.
      if (isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        grabMouse();
        FLineGrab = true;
      }
      Repaint();
    }
    return true;
  }
  ChartWindow* w = FCurWindow;
  FEditWindow = w;
  FLinePress = pos;
  if (w == nullptr) return false;
  for (auto it = w->FLine.rbegin(); it != w->FLine.rend(); ++it) {
    XXLine& l = **it;
    l.nCtrPt = -1;
    l.Bedit = false;
    l.oldfxx = l.FXX;
    l.oldfyy = l.FYY;
    // Lines not drawn now have no place on the screen to be hit at.
    if (!IsShown(*w, l)) continue;
    bool hit = false;
    if (l.FBody.Contains(pos.x(), pos.y())) {
      l.nCtrPt = 8;
      FCursorType = TCursorType::ctPan;
      hit = true;
    }
    for (int j = 0; j < 8; ++j) {
      if (l.Frec[static_cast<size_t>(j)].Contains(pos.x(), pos.y())) {
        l.nCtrPt = j;
        FCursorType = TCursorType::ctEdit;
        hit = true;
      }
    }
    if (hit && !IsMarker(l)) l.Bedit = true;
  }
  return false;
}

bool TGP::LineMove(const QPoint& pos) {
  if (FCursorType == TCursorType::ctDrawLine) {
    if (FLineCount < 1 || FLineCount > 2) return false;
    const QPoint p = ConfineToPlot(pos);
    for (size_t k = static_cast<size_t>(FLineCount); k < 3; ++k) {
      FLine.FXX[k] = p.x();
      FLine.FYY[k] = static_cast<float>(p.y());
    }
    return true;
  }
  if (FCursorType != TCursorType::ctPan && FCursorType != TCursorType::ctEdit) return false;
  ChartWindow* w = FEditWindow;
  if (w == nullptr) return false;
  const double dx = pos.x() - FLinePress.x(), dy = pos.y() - FLinePress.y();
  const double s = w->FSCALE;
  const double range = w->MAXValue - w->MinValue;
  const int height = PlotHeightOf(*w);
  auto bar = [&](int32_t old, int32_t now) { return s > 0 ? BarOf(dx / s + old, now) : now; };
  for (auto& owned : w->FLine) {
    XXLine& l = *owned;
    if (!l.Bedit) continue;
    if (FCursorType == TCursorType::ctPan) {
      for (size_t k = 0; k < 3; ++k) {
        l.FXX[k] = bar(l.oldfxx[k], l.FXX[k]);
        if (height > 12) SetPrice(&l.FYY[k], range * -dy / (height - 12) + l.oldfyy[k]);
      }
      continue;
    }
    if (height <= 0) continue;
    const double dp = range * -dy / height;
    auto moveX = [&](size_t k) { l.FXX[k] = bar(l.oldfxx[k], l.FXX[k]); };
    auto moveY = [&](size_t k) { SetPrice(&l.FYY[k], l.oldfyy[k] + dp); };
    if (l.FPointCount >= 3) {
      if (l.nCtrPt >= 0 && l.nCtrPt <= 2) {
        moveX(static_cast<size_t>(l.nCtrPt));
        moveY(static_cast<size_t>(l.nCtrPt));
      }
      continue;
    }
    // The handles of the rectangle A-B: corners move both coordinates,
    // edges one; B's moves carry C along.
    switch (l.nCtrPt) {
      case 0: moveX(0); moveY(0); break;
      case 1: moveY(0); break;
      case 2: moveX(1); moveX(2); moveY(0); break;
      case 3: moveX(1); moveX(2); break;
      case 4: moveX(1); moveX(2); moveY(1); moveY(2); break;
      case 5: moveY(1); moveY(2); break;
      case 6: moveX(0); moveY(1); moveY(2); break;
      case 7: moveX(0); break;
      default: break;
    }
  }
  return true;
}

void TGP::LineRelease(const QPoint& pos) {
  if (FCursorType == TCursorType::ctDrawLine) {
    // A release without the press of this line (or without a window under
    // that press) places nothing.
    if (FLineCount == 0 || FLineWindow == nullptr) return;
    const QPoint p = ConfineToPlot(pos);
    for (size_t k = static_cast<size_t>(std::min(FLineCount, 3)); k < 3; ++k) {
      FLine.FXX[k] = p.x();
      FLine.FYY[k] = static_cast<float>(p.y());
    }
    ++FLineCount;
    if (FLineCount >= FLine.FPointCount) FinishLine();
    Repaint();
    return;
  }
  if (FCursorType != TCursorType::ctPan && FCursorType != TCursorType::ctEdit) return;
  if (FEditWindow != nullptr) {
    for (auto& l : FEditWindow->FLine) {
      l->oldfxx = l->FXX;
      l->oldfyy = l->FYY;
    }
  }
  FCursorType = TCursorType::ctNone;
}

void TGP::FinishLine() {
  ReleaseLinePointer();
  FCursorType = TCursorType::ctNone;
  unsetCursor();
  ChartWindow* w = FLineWindow;
  FLineWindow = nullptr;
  if (w == nullptr) return;
  if (FLine.FType == 24) {
    TAddStr dialog(this);
    if (RunDialog(dialog) == QDialog::Accepted) {
      FLine.FColor = ToTColor(dialog.Colour());
      FLine.FString = ClampAnsi(dialog.Text().toStdString(), kStringChars);
      FLine.FFontSize = dialog.Size();
    }
  }
  if (FLine.FType == 32) return;  // the ruler only measures

  auto l = std::make_unique<XXLine>();
  l->FType = FLine.FType;
  l->FColor = FLine.FColor;
  l->FPointCount = FLine.FPointCount;
  l->FLineType = FLine.FLineType;
  l->FLineWidth = FLine.FLineWidth;
  l->FFontSize = FLine.FFontSize;
  l->FString = FLine.FString;
  l->FName = FLine.FName;
  l->fcode = ClampAnsi(FSTKLABEL, kCodeChars);
  l->Fweek = w->ZhouQi;
  const TRect& r = w->FRect;
  const double range = w->MAXValue - w->MinValue;
  const int height = r.Bottom - r.Top;
  for (size_t k = 0; k < 3; ++k) {
    const double x = FLine.FXX[k], y = FLine.FYY[k];
    if (w->ShowFs) {
      const float step = static_cast<float>(r.Right - r.Left) / static_cast<float>(std::max(FfsCount, 1));
      l->FXX[k] = step > 0 ? BarOf((x - r.Left) / step, 0) : 0;
    } else {
      l->FXX[k] = FScale > 0 ? AddBars(BarOf((x - r.Left) / FScale, 0), FLeftBar) : FLeftBar;
    }
    SetPrice(&l->FYY[k], w->MAXValue);
    if (height != 0) SetPrice(&l->FYY[k], w->MAXValue - (y - r.Top) * range / height);
  }
  w->FLine.push_back(std::move(l));
}

// ---- keys -----------------------------------------------------------------------

void TGP::DeleteSelectedLines() {
  ChartWindow* w = FCurWindow != nullptr ? FCurWindow : CurrentWindow();
  auto& lines = w->FLine;
  lines.erase(std::remove_if(lines.begin(), lines.end(), [](const auto& l) { return l->Bedit; }), lines.end());
  Repaint();
}

void TGP::SelectAllLines() {
  ChartWindow* w = FCurWindow != nullptr ? FCurWindow : CurrentWindow();
  // What is selected is what Delete removes: only lines the user sees, and
  // never the trade markers, which no press selects either.
  for (auto& l : w->FLine) l->Bedit = IsShown(*w, *l) && !IsMarker(*l);
  Repaint();
}

}  // namespace tessaly
