#pragma once
// ChartPainter paints a whole chart control into its cache picture: the
// visible windows one below the other (each into its own band of the
// picture, which is the window's work bitmap), the tab strip and the hint
// text. The control calls it from ReDraw; exports and tests read the same
// picture.
#include <QImage>

#include "chart/windowrenderer.h"

namespace tessaly {

class TGP;

class ChartPainter {
 public:
  // cache takes the control's size. Updates the paint state the control
  // keeps (first bar, scale, old width, tab widths).
  void Paint(TGP& gp, QImage& cache);

  const WindowRenderer& Renderer() const { return renderer_; }

 private:
  void PaintKLine(TGP& gp, QImage& cache);
  void PaintTimeShare(TGP& gp, QImage& cache);
  void PaintTabs(TGP& gp, QImage& cache);
  void PaintWindow(TGP& gp, QImage& cache, ChartWindow& w, int y, int h, int firstBar, int cursorY);

  WindowRenderer renderer_;
  // The tab strip changes rarely; it is drawn again only when what it shows
  // has changed.
  QImage tabs_;
  QString tabsKey_;
};

}  // namespace tessaly
