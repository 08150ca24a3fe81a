// stickline, stickbar, partline and ployline.
#include <cmath>

#include "chart/renderpass.h"
#include "chart/wincolour.h"

namespace tessaly {
namespace {

void StickLine(RenderPass& r, const LineEntry& e) {
  ChartWindow& w = r.w;
  const DrawOperand cond = ResolveDrawOperand(w, e.Arg(0)), p1 = ResolveDrawOperand(w, e.Arg(1)),
                p2 = ResolveDrawOperand(w, e.Arg(2)), width = ResolveDrawOperand(w, e.Arg(3)),
                empty = ResolveDrawOperand(w, e.Arg(4));
  if (!cond.ok || !p1.ok || !p2.ok) return;
  const WindowScale& g = r.g;
  QPainter& p = r.p;
  // Read once at the last visible bar: 0 (or no argument) fills the box, -1 draws a dotted
  // one-pixel outline, and any other value draws a solid outline in the pen width.
  const double emptyMode = empty.ok ? empty.At(g.nRight - 1) : 0;
  for (int i = g.nLeft; i < g.nRight; ++i) {
    const double c = cond.At(i);
    if (!r.Valid(c) || !(c > 0)) continue;
    const double a = p1.At(i), b = p2.At(i);
    if (!r.Valid(a) || !r.Valid(b)) continue;
    const double wd = width.ok ? width.At(i) : 0;
    // The half-width is trunc(P * width / 6): with P = 12 and width 1 it is 2, giving a box 5
    // pixels wide. A width that is empty, absent or too small gives a plain line instead.
    const int half = r.Valid(wd) ? static_cast<int>(std::trunc(g.P * wd / 6)) : 0;
    const int xc = g.Xc(i), ya = g.Y(a), yb = g.Y(b);
    const int top = std::min(ya, yb), bottom = std::max(ya, yb);
    if (half < 1) {
      p.setPen(QPen(r.pen.colour, r.pen.width, emptyMode == -1 ? Qt::DotLine : r.pen.style));
      p.drawLine(xc, top, xc, bottom);
      continue;
    }
    const QRect box(xc - half, top, 2 * half + 1, bottom - top + 1);
    if (emptyMode == 0) {
      r.Fill(box, r.pen.colour);
      continue;
    }
    // A hollow box is first erased to the background so earlier drawing does not show inside. The
    // outline is shrunk by one pixel so the pen stays within the box.
    r.Fill(box, r.d.background);
    p.setPen(QPen(r.pen.colour, emptyMode == -1 ? 1 : r.pen.width, emptyMode == -1 ? Qt::DotLine : Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(0, 0, -1, -1));
  }
}

void StickBar(RenderPass& r, const LineEntry& e) {
  ChartWindow& w = r.w;
  const DrawOperand x = ResolveDrawOperand(w, e.Arg(0)), y = ResolveDrawOperand(w, e.Arg(1));
  if (!x.ok || !y.ok) return;
  // The colours are named by the third and fourth arguments, looked up with the window's named
  // constants. A bar uses up when x is above y, and down otherwise, including when they are equal.
  const QColor up = ColourOfName(e.Arg(2), &w.ls), down = ColourOfName(e.Arg(3), &w.ls);
  const WindowScale& g = r.g;
  for (int i = g.nLeft; i < g.nRight; ++i) {
    const double a = x.At(i), b = y.At(i);
    if (!r.Valid(a) || !r.Valid(b)) continue;
    r.p.setPen(QPen(a > b ? up : down, r.pen.width));
    r.p.drawLine(g.Xc(i), g.Y(a), g.Xc(i), g.Y(b));
  }
}

void PartLine(RenderPass& r, const LineEntry& e) {
  ChartWindow& w = r.w;
  const DrawOperand x = ResolveDrawOperand(w, e.Arg(0));
  if (!x.ok) return;
  const QColor up = ColourOfName(e.Arg(1), &w.ls), down = ColourOfName(e.Arg(2), &w.ls);
  const WindowScale& g = r.g;
  int prev = -1;
  for (int i = g.nLeft; i < g.nRight; ++i) {
    const double v = x.At(i);
    // An empty value breaks the line, so no segment bridges a gap.
    if (!r.Valid(v)) {
      prev = -1;
      continue;
    }
    if (prev >= 0) {
      const double pv = x.At(prev);
      // A rising segment uses up; a flat or falling one uses down.
      r.Segment(g.Xc(prev), g.Y(pv), g.Xc(i), g.Y(v), v > pv ? up : down);
    }
    prev = i;
  }
}

void PloyLine(RenderPass& r, const LineEntry& e) {
  ChartWindow& w = r.w;
  const DrawOperand cond = ResolveDrawOperand(w, e.Arg(0)), price = ResolveDrawOperand(w, e.Arg(1));
  if (!cond.ok || !price.ok) return;
  const WindowScale& g = r.g;
  // A bar is marked when its condition is non-empty and nonzero; only marked bars with a valid
  // price become points, and unmarked bars between them are skipped.
  auto marked = [&](int i) {
    const double c = cond.At(i);
    return r.Valid(c) && c != 0;
  };
  std::vector<QPoint> pts;
  // The line enters from the last marked bar at or before the first visible
  // one, so a line that started off screen still reaches the left edge.
  int next = g.nLeft;
  // For example, with nLeft 50 and the last mark at 47, the line starts at bar 47 and the forward
  // scan starts at 50. A mark at 50 itself makes next 51, so that bar is not added twice.
  for (int i = std::min(g.nLeft, r.N - 1); i >= 0; --i) {
    if (marked(i) && r.Valid(price.At(i))) {
      pts.emplace_back(g.Xc(i), g.Y(price.At(i)));
      next = std::max(g.nLeft, i + 1);
      break;
    }
  }
  for (int i = next; i < g.nRight; ++i) {
    if (marked(i) && r.Valid(price.At(i))) pts.emplace_back(g.Xc(i), g.Y(price.At(i)));
  }
  r.Polyline(pts, r.pen.colour);
}

}  // namespace

void DrawShapes(RenderPass& r, const LineEntry& e) {
  // Any other kind draws nothing.
  if (e.kind == "stickline") {
    StickLine(r, e);
  } else if (e.kind == "stickbar") {
    StickBar(r, e);
  } else if (e.kind == "partline") {
    PartLine(r, e);
  } else if (e.kind == "ployline") {
    PloyLine(r, e);
  }
}

}  // namespace tessaly
