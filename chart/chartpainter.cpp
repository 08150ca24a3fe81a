#include "chart/chartpainter.h"

#include <QPainter>
#include <algorithm>

#include "chart/gradient.h"
#include "chart/tgp.h"
#include "chart/userlinerenderer.h"

namespace tessaly {
namespace {

constexpr const char* kHidden = "已隐藏";

// Each channel plus `by`, wrapping at 256 (the tab strip's shade of the
// background).
QColor Wrapped(TColor c, int by) {
  const QColor q = ToQColor(c);
  return QColor((q.red() + by) & 0xFF, (q.green() + by) & 0xFF, (q.blue() + by) & 0xFF);
}

// The cursor row a window at y is given: the keyboard cursor as it is, no
// cursor as -1, the mouse row relative to the window. A mouse above the
// window is given as a row above it that cannot be read as either marker,
// so every window shows the vertical line and knows the bar under the
// pointer (the information panel reads the price window's).
int CursorRow(const TGP& gp, int y) {
  if (gp.cury == -2 || gp.cury == -1) return gp.cury;
  const int row = gp.cury - y;
  return row >= 0 ? row : std::min(row, -3);
}

}  // namespace

void ChartPainter::Paint(TGP& gp, QImage& cache) {
  const int W = gp.width(), H = gp.height();
  if (gp.cury != -2 && gp.curx > W) gp.curx = gp.cury = -1;
  if (cache.size() != QSize(W, H) || cache.format() != QImage::Format_RGB32) {
    cache = QImage(W, H, QImage::Format_RGB32);
  }

  if (gp.FShowCode) {
    gp.K_Main->StkName = gp.FS_Main->StkName = gp.FSTKNAME;
    gp.K_Main->StkLabel = gp.FS_Main->StkLabel = gp.FSTKLABEL;
  } else {
    gp.K_Main->StkName = gp.FS_Main->StkName = kHidden;
    gp.K_Main->StkLabel = gp.FS_Main->StkLabel = kHidden;
  }
  gp.K_Main->Week = gp.FWEEK;

  if (gp.FShowFs) {
    PaintTimeShare(gp, cache);
  } else {
    PaintKLine(gp, cache);
    if (gp.FShowTab) PaintTabs(gp, cache);
  }

  // The line being placed, over the windows.
  if (gp.FCursorType == TCursorType::ctDrawLine && gp.FCurWindow != nullptr) {
    QPainter p(&cache);
    const ChartWindow& w = *gp.FCurWindow;
    DrawLinePreview(p, gp.FLine, gp.FLineCount, w.FRect, w.MAXValue, w.MinValue, gp.FScale, gp.FFont);
  }

  if (!gp.FHintInf.empty()) {
    QPainter p(&cache);
    p.setFont(ChartFont(gp.FFont, 20));
    p.setPen(QColor(255, 255, 0));
    p.drawText(W / 4, H / 2 + QFontMetrics(p.font()).ascent(), QString::fromStdString(gp.FHintInf));
  }
}

void ChartPainter::PaintWindow(TGP& gp, QImage& cache, ChartWindow& w, int y, int h, int firstBar, int cursorY) {
  h = std::min(h, cache.height() - y);
  if (h <= 0 || y < 0) return;
  // The window's work bitmap is its band of the cache: drawn in place, no
  // copy needed.
  QImage band(cache.scanLine(y), cache.width(), h, cache.bytesPerLine(), cache.format());
  QPainter p(&band);
  FillGradient(p, band.rect(), ToQColor(gp.FFillColor), ToQColor(gp.FColor), gp.FFillStyle);
  DrawParams d;
  d.origin = QPoint(0, y);
  d.firstBar = firstBar;
  d.cursorY = cursorY;
  d.cursorX = gp.curx;
  d.scale = gp.FScale;
  d.background = ToQColor(gp.FColor);
  d.textColour = ToQColor(gp.FFontColor);
  d.font = gp.FFont;
  d.programFolder = gp.FProgramFolder;
  renderer_.DrawLine(p, w, d);
}

void ChartPainter::PaintKLine(TGP& gp, QImage& cache) {
  const int W = cache.width();
  const int L = gp.K_Main->ShowLeft ? gp.FBarWidth : 0;
  const int R = gp.FBarWidth * (gp.K_Main->ShowRight ? 1 : 0) + 20;
  if (gp.cury != -2 && gp.curx >= 0 && (gp.curx < L || gp.curx > W - R)) gp.curx = gp.cury = -1;
  ApplyVisibleRange(&gp.range, W, L, R, gp.GetDataLength());

  int y = 0;
  for (int i = 0; i < gp.FTechWindows; ++i) {
    const int h = gp.GSH[static_cast<size_t>(i)];
    PaintWindow(gp, cache, *gp.GS[static_cast<size_t>(i)], y, h, gp.FLeftBar, CursorRow(gp, y));
    y += h;
  }
  // Every window fills its own band; what they leave (the tab strip's
  // place, or rows the heights do not reach) gets the control colour.
  if (y < cache.height()) {
    QPainter p(&cache);
    p.fillRect(QRect(0, y, W, cache.height() - y), ToQColor(gp.FColor));
  }
  gp.range.OldLeftBar = gp.FLeftBar;
}

void ChartPainter::PaintTimeShare(TGP& gp, QImage& cache) {
  const int W = cache.width(), H = cache.height();
  if (gp.FSH == 0) {
    gp.FSH = H * 2 / 3;
    gp.VOLH = H - gp.FSH;
  }
  const int Ls = gp.FS_Main->ShowLeft ? gp.FBarWidth : 0;
  const int Rs = gp.FS_Main->ShowRight ? gp.FBarWidth : 0;
  if (gp.cury != -2 && gp.curx >= 0 && (gp.curx < Ls || gp.curx > W - Rs)) gp.curx = gp.cury = -1;
  PaintWindow(gp, cache, *gp.FS_Main, 0, gp.FSH, 0, CursorRow(gp, 0));
  PaintWindow(gp, cache, *gp.FS_VOL, gp.FSH, gp.VOLH, 0, CursorRow(gp, gp.FSH));
  const int bottom = std::max(gp.FSH, 0) + std::max(gp.VOLH, 0);
  if (bottom < H) {
    QPainter p(&cache);
    p.fillRect(QRect(0, std::max(bottom, 0), W, H - std::max(bottom, 0)), ToQColor(gp.FColor));
  }
  gp.range.OLDWD = W;
}

void ChartPainter::PaintTabs(TGP& gp, QImage& cache) {
  const int W = cache.width(), H = cache.height();
  const int top = H - gp.FTABH;
  const std::string current = gp.GS[static_cast<size_t>(gp.CURGS)]->TechNameUpper();
  QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|")
                    .arg(W)
                    .arg(gp.FTABH)
                    .arg(gp.FColor)
                    .arg(gp.FLineColor)
                    .arg(gp.FTabType)
                    .arg(QString::fromStdString(current), gp.FFont.key());
  for (const std::string& name : gp.FTabList) key += QString::fromStdString(name) + QLatin1Char('\n');
  if (key != tabsKey_ || tabs_.size() != QSize(W, gp.FTABH)) {
    tabs_ = QImage(W, gp.FTABH, QImage::Format_RGB32);
    QPainter p(&tabs_);
    const QColor line = ToQColor(gp.FLineColor);
    const int h = gp.FTABH;
    p.fillRect(QRect(0, 0, W, h), Wrapped(gp.FColor, 28));
    p.setPen(line);
    p.drawRect(0, 0, W - 1, h - 1);
    const QFontMetrics fm(gp.FFont);
    p.setFont(gp.FFont);
    const int textTop = (h - fm.height()) / 2;
    int x = 0;
    for (size_t k = 0; k < gp.FTabList.size(); ++k) {
      const QString name = QString::fromStdString(gp.FTabList[k]);
      const int width = fm.horizontalAdvance(name) + 9;
      if (k < gp.FTABW.size()) gp.FTABW[k] = width;
      if (x + width > W - 29) {
        p.fillRect(QRect(x, 1, W - x - 1, h - 2), QColor(0, 128, 0));
        break;
      }
      if (static_cast<int>(k) == gp.FTabType) p.fillRect(QRect(x + 1, 1, width - 1, h - 2), QColor(80, 80, 80));
      p.setPen(gp.FTabList[k] == current ? QColor(0, 255, 255) : QColor(255, 255, 255));
      p.drawText(x + 4, textTop + fm.ascent(), name);
      x += width;
      p.setPen(line);
      p.drawLine(x, 0, x, h - 1);
    }
    tabsKey_ = key;
  }
  QPainter p(&cache);
  p.drawImage(QPoint(0, top), tabs_);
}

}  // namespace tessaly
