#pragma once
// WindowRenderer paints one chart window (DrawLine) with a QPainter into a
// window-sized device: frame, grid, value range and axis labels, then the
// candles and every output entry of the window's last formula run, in the
// order of its LineName, then the highest/lowest labels and the time marks.
//
// It reads the window's series and output list and writes back only the
// paint results the control and the cursor read (FRect, MAXValue, MinValue,
// FSCALE, FLeftBar, nLeft, nRight, FCurLeft, FCurValue) and the error text
// of entries that cannot be drawn. It never runs a formula. When the device
// is a QImage (the control's cache) the anti-aliased lines of the High flag
// blend its pixels directly; on any other device they fall back to the
// painter's own anti-aliasing.
#include <QColor>
#include <QFont>
#include <QPoint>
#include <filesystem>
#include <memory>

#include "chart/windowscale.h"

class QPainter;

namespace tessaly {

class ChartWindow;

struct DrawParams {
  QPoint origin;      // the window's top-left in the control (for FRect)
  int firstBar = 0;   // the control's first visible bar (K-line mode)
  // -1: no cursor; -2: the keyboard cursor, cursorX is then a bar index;
  // otherwise the mouse position in window pixels (below -2: the mouse is
  // above the window).
  int cursorY = -1;
  int cursorX = -1;
  double scale = 5;   // pixels per bar (K-line mode)
  QColor background = Qt::black;
  QColor textColour = Qt::yellow;
  QFont font;
  std::filesystem::path programFolder;  // drawbmp and drawgbk pictures
};

class WindowRenderer {
 public:
  WindowRenderer();
  ~WindowRenderer();
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  void DrawLine(QPainter& p, ChartWindow& w, const DrawParams& d);

  // The geometry of the last DrawLine (for the control and tests).
  const WindowScale& LastScale() const { return last_; }

  struct Caches;

 private:
  std::unique_ptr<Caches> caches_;
  WindowScale last_;
};

// Fonts of the chart texts: the control font family at a pixel size.
QFont ChartFont(const QFont& base, int pixelSize);

}  // namespace tessaly
