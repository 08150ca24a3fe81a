// TGP: the area under the mouse (hit test), the window borders and the tabs
// of the tab strip.
//
// Areas, from the top of the control:
//   time-share mode   price window (wsFS) over the volume window (wsVol); a
//                     band of one pixel either side of their border (wsFSize)
//                     across the whole width wins over both;
//   K-line mode       window i owns the rows strictly inside its band (its
//                     top and bottom rows are borders), left of its right
//                     strip (wsGS1 + i); a pixel either side of the border
//                     between two windows that no window owns is wsKSize;
//                     the bottom FTABH rows are the tab strip (wsTab).
#include <QCursor>

#include "chart/tgp.h"

namespace tessaly {
namespace {

TWeiStyle WindowArea(int i) { return static_cast<TWeiStyle>(static_cast<int>(TWeiStyle::wsGS1) + i); }

}  // namespace

int TGP::BorderAt(int y) const {
  int top = 0;
  for (int i = 1; i < FTechWindows; ++i) {
    top += GSH[static_cast<size_t>(i - 1)];
    if (y >= top - 1 && y <= top + 1) return i - 1;
  }
  return -1;
}

TWeiStyle TGP::HitTest(int x, int y) {
  FWeiStyle = TWeiStyle::wsNone;
  FCurWindow = nullptr;
  const int W = width(), H = height();
  if (FShowFs) {
    const int right = W - (FS_Main->ShowRight ? FBarWidth : 0);
    if (x >= 0 && x < right && y >= 0 && y < FSH) {
      FWeiStyle = TWeiStyle::wsFS;
      FCurWindow = FS_Main.get();
    } else if (x >= 0 && x < right && y >= FSH && y < H) {
      FWeiStyle = TWeiStyle::wsVol;
      FCurWindow = FS_VOL.get();
    }
    if (x >= 0 && x < W && y >= FSH - 1 && y <= FSH + 1) FWeiStyle = TWeiStyle::wsFSize;
  } else if (FShowTab && y >= H - FTABH && y < H) {
    FWeiStyle = TWeiStyle::wsTab;
    if (FTechWindows <= 1) FCurWindow = K_Main;
  } else if (FTechWindows <= 1) {
    FWeiStyle = WindowArea(0);
    FCurWindow = K_Main;
  } else {
    int top = 0;
    for (int i = 0; i < FTechWindows; ++i) {
      ChartWindow* w = GS[static_cast<size_t>(i)].get();
      const int h = GSH[static_cast<size_t>(i)];
      const int right = W - (w->ShowRight ? FBarWidth : 0);
      if (x >= 0 && x < right && y >= top + 1 && y <= top + h - 1) {
        FWeiStyle = WindowArea(i);
        FCurWindow = w;
        break;
      }
      top += h;
    }
    if (FWeiStyle == TWeiStyle::wsNone && BorderAt(y) >= 0) FWeiStyle = TWeiStyle::wsKSize;
  }

  // The drawing tool keeps its own pointer until the line is placed.
  if (FCursorType != TCursorType::ctDrawLine) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (FWeiStyle == TWeiStyle::wsFSize || FWeiStyle == TWeiStyle::wsKSize) shape = Qt::SplitVCursor;
    if (FWeiStyle == TWeiStyle::wsBSize) shape = Qt::SplitHCursor;
    if (cursor().shape() != shape) setCursor(shape);
  }
  return FWeiStyle;
}

// Only tabs the last paint drew can be clicked: the widths of the rest are
// not current.
int TGP::TabAt(int x) const {
  const int W = width();
  int sum = 0;
  const size_t n = std::min(FTabList.size(), FTABW.size());
  for (size_t k = 0; k < n; ++k) {
    const int w = FTABW[k];
    if (w <= 0 || sum + w > W - 29) break;
    if (x >= sum && x < sum + w) return static_cast<int>(k);
    sum += w;
    if (sum + 20 > W) break;
  }
  return -1;
}

void TGP::TabClick(int tab) {
  if (tab < 0 || static_cast<size_t>(tab) >= FTabList.size()) return;
  if (tab < 3) {
    if (tab == FTabType) return;
    // "指标" the standard indicators, "全部" every one, "高级" the advanced.
    static constexpr int kCatalogueType[3] = {1, -1, 2};
    FTabType = tab;
    FTabList = {"指标", "全部", "高级"};
    FGsList.GetList(kCatalogueType[tab], &FTabList);
    Repaint();
    return;
  }
  if (LoadWfc(GS[static_cast<size_t>(CURGS)].get(), FTabList[static_cast<size_t>(tab)])) Repaint();
}

}  // namespace tessaly
