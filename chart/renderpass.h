#pragma once
// Internal to the window renderer: the state of one DrawLine pass and the
// helpers its drawing files share. Not part of the chart's interface.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "base/emptyvalue.h"
#include "chart/chartwindow.h"
#include "chart/lineentry.h"
#include "chart/wincolour.h"
#include "chart/windowrenderer.h"
#include "chart/windowscale.h"

namespace tessaly {

// An argument of a drawing entry as the painter reads it: a series of the
// window or a constant. It is resolved by the engine's own rule
// (ResolveOperand, formula/builtins/operand.h), so a drawing reads the
// same value the formula computed with. It differs from the engine's
// Operand in how it is read, for a reason: the painter reads bars by screen
// position, which may lie outside a series (a result shorter than the
// window's bars after a failed run, the cross-hair beyond the last bar), so
// At is bounds-checked and reads the empty value there; and an argument
// that resolves to nothing (ok false) is the empty value, which draws
// nothing. The engine's operands always span the bars of the run and its
// loops read them unchecked.
struct DrawOperand {
  const Tbian* series = nullptr;
  double constant = kEmptyValue;
  bool ok = false;

  bool IsSeries() const { return series != nullptr; }
  double At(int i) const {
    if (series == nullptr) return constant;
    return i >= 0 && i < series->len ? series->value[i] : kEmptyValue;
  }
};

// The argument text of an entry by the engine's rule; an empty text is no
// argument.
DrawOperand ResolveDrawOperand(ChartWindow& w, const std::string& text);

struct WindowRenderer::Caches {
  // Shading strips: one column per pixel of the body width, each column one
  // colour fading from the bar colour at the left to black at the right,
  // as high as the window, so a bar is one blit of its top part.
  struct Strip {
    QRgb colour;
    int width;
    QImage image;
  };
  std::vector<Strip> strips;
  // Pictures of drawbmp/drawgbk by path (a null image: no such file).
  std::map<std::string, QImage> pictures;
  // Advances of the ASCII characters in the chart font and the one a pixel
  // smaller: label widths without shaping every label.
  QString advanceFont;
  std::array<int, 128> advance{}, smallAdvance{};
};

struct RenderPass {
  RenderPass(QPainter& painter, ChartWindow& window, const DrawParams& params, WindowRenderer::Caches& c);

  QPainter& p;
  ChartWindow& w;
  const DrawParams& d;
  WindowRenderer::Caches& caches;
  QImage* image = nullptr;  // the device when it is an image
  QFont font, smallFont;
  QFontMetrics fm, smallFm;
  WindowScale g;
  AxisFormat axis;
  int N = 0;               // number of bars
  int gridLines = 0;       // G: grid lines 0 ... G (K-line windows)
  double gridStep = 0;     // H: pixels between grid lines
  bool gridShown = false;
  bool ranged = false;     // value range set, entries drawn
  int titleX = 0;          // where the next title text goes
  int cursorBar = -1;      // bar of the cross-hair, -1 without one
  bool timeShare = false;
  EntryPen pen;            // the pen of the entry being drawn
  QRect clip;              // where drawing may land (the window, or the plot)
  bool direct = false;     // image device without transform: pixels written directly
  uchar* bits = nullptr;   // its pixels (taken once: scanLine() checks for sharing each call)
  qsizetype bytesPerLine = 0;
  QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(bits + y * bytesPerLine); }

  int Pw() const { return std::max(1, static_cast<int>(g.P)); }
  bool Valid(double v) const { return !IsEmptyValue(v); }

  // Text with its top-left corner at (x, y); returns its width.
  int Text(int x, int y, const QString& s, const QColor& c);
  int Text(int x, int y, const std::string& s, const QColor& c) { return Text(x, y, QString::fromStdString(s), c); }
  // Width of a text in the chart font (small: a pixel smaller).
  int Advance(const QString& s, bool small = false) const;
  // An axis number: the digits after the point in a font one pixel smaller.
  int NumberWidth(const QString& s) const;
  int Number(int x, int y, const QString& s, const QColor& c);

  // The shading strip of colour c at the current body width.
  const QImage& Strip(const QColor& c, int width);
  // Bar x ... x + width - 1, rows top ... bottom (either order), shaded.
  void ShadedBar(int x, int width, int y1, int y2, const QColor& c);
  void FillRows(int x, int width, int y1, int y2, const QColor& c);
  // fillRect within the clip. On the cache picture solid fills (most of a
  // chart's pixels) are written directly, skipping the painter's per-call
  // work; the pixels are the same.
  void Fill(const QRect& rect, const QColor& c);
  void SetClip(const QRect& rect);
  void ClearClip();
  // A dotted horizontal or vertical line: every second pixel (even x along
  // a row, even y along a column).
  void Dotted(int x1, int y1, int x2, int y2, const QColor& c);
  // One-pixel lines and framed boxes of the hot loops (candles, volume
  // bars), filled rather than stroked: the same pixels, far cheaper.
  void VLine(int x, int y1, int y2, const QColor& c) { FillRows(x, 1, y1, y2, c); }
  void HLine(int x1, int x2, int y, const QColor& c) {
    if (x2 >= x1) Fill(QRect(x1, y, x2 - x1 + 1, 1), c);
  }
  // Columns x ... x + width - 1, rows y1 ... y2 (either order): the outline
  // in frame, the inside in fill; too small for an inside: all frame.
  void FramedBox(int x, int width, int y1, int y2, const QColor& frame, const QColor& fill);

  // A segment; anti-aliased per pixel with the window's High flag.
  void Segment(int x1, int y1, int x2, int y2, const QColor& c);
  void Polyline(const std::vector<QPoint>& pts, const QColor& c);
};

// The value at the last visible bar; a constant shows itself.
inline double LastVisible(const RenderPass& r, const DrawOperand& o) {
  return o.IsSeries() ? o.At(std::max(r.g.nRight - 1, 0)) : o.constant;
}

// The drawing files of the renderer.
void DrawFrameAndGrid(RenderPass& r);
void DrawTitle(RenderPass& r);
void ComputeRange(RenderPass& r, const std::vector<LineEntry>& entries);
void DrawAxisLabels(RenderPass& r);
void DrawLastCloseBox(RenderPass& r);
void DrawCandles(RenderPass& r, const LineEntry& e);
void DrawCloseDots(RenderPass& r);
void DrawSyline(RenderPass& r, const LineEntry& e);
void DrawShapes(RenderPass& r, const LineEntry& e);  // stickline, stickbar, partline, ployline
void DrawTexts(RenderPass& r, const LineEntry& e);   // drawtext, drawnumber and their _fix forms
void DrawPictures(RenderPass& r, const LineEntry& e);  // drawicon, drawbmp, drawgbk, drawrectrel
void DrawBand(RenderPass& r, const LineEntry& e);
void DrawTower(RenderPass& r, const LineEntry& e);  // twr
void DrawBtx(RenderPass& r, const LineEntry& e);
void DrawTitleValue(RenderPass& r, const LineEntry& e, const EntryPen& pen);
void DrawHighLow(RenderPass& r);
void DrawTimeMarks(RenderPass& r);
// The cursor's bar (FCurLeft, the title values' bar), set before anything is
// drawn; the cross-hair itself, drawn over the entries (crosshair.cpp).
void LocateCursor(RenderPass& r);
void DrawCrossHair(RenderPass& r);

// Alg. "High": point-by-point blend of a segment into an RGB32 image,
// clipped to clip.
void BlendSegment(QImage& img, const QRect& clip, int x1, int y1, int x2, int y2, QRgb colour);

}  // namespace tessaly
