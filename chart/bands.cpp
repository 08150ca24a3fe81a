// drawband, twr (tower) and btx.
#include <cmath>

#include "chart/renderpass.h"
#include "chart/wincolour.h"

namespace tessaly {
namespace {

// One bar of twr/btx over the body width, between two values.
void LevelBar(RenderPass& r, int i, double v1, double v2, const QColor& c) {
  // Fills one body-width column between two values, starting at the bar's left edge.
  const WindowScale& g = r.g;
  const int x = g.X(i);
  const int width = std::max(1, static_cast<int>(g.P));
  int top = std::min(g.Y(v1), g.Y(v2)), bottom = std::max(g.Y(v1), g.Y(v2));
  if (top == bottom) ++bottom;  // a flat bar stays visible, 2 pixels high
  // The shaded style needs more than one pixel of width. Its bottom row is filled separately in
  // the flat colour.
  if (r.w.KBar3d && width > 1) {
    r.ShadedBar(x, width, top, bottom, c);
    r.Fill(QRect(x, bottom, width, 1), c);
  } else {
    r.FillRows(x, width, top, bottom, c);
  }
}

}  // namespace

// Fills the area between line A (argument 0) and line B (argument 2). Argument 1 colours the
// stretches where A is above B, and argument 3 colours the rest. Each stretch is drawn as its own
// polygon, split where the lines cross or where a value is missing.
void DrawBand(RenderPass& r, const LineEntry& e) {
  ChartWindow& w = r.w;
  const DrawOperand a = ResolveDrawOperand(w, e.Arg(0)), b = ResolveDrawOperand(w, e.Arg(2));
  if (!a.ok || !b.ok) return;
  const QColor above = ColourOfArgument(e.Arg(1), &w.ls), below = ColourOfArgument(e.Arg(3), &w.ls);
  const WindowScale& g = r.g;
  QPainter& p = r.p;
  p.setPen(Qt::NoPen);

  // The polygon being built: line A forwards, line B backwards.
  std::vector<QPointF> upper, lower;
  // Records which side A was on for the polygon being built.
  bool positive = false;
  auto flush = [&]() {
    if (upper.size() >= 2) {
      std::vector<QPointF> poly(upper);
      poly.insert(poly.end(), lower.rbegin(), lower.rend());
      p.setBrush(positive ? above : below);
      p.drawPolygon(poly.data(), static_cast<int>(poly.size()));
    }
    upper.clear();
    lower.clear();
  };

  int prev = -1;
  for (int i = g.nLeft; i < g.nRight; ++i) {
    const double va = a.At(i), vb = b.At(i);
    // A missing value ends the current polygon, and the next valid bar starts a fresh one without
    // a crossing.
    if (!r.Valid(va) || !r.Valid(vb)) {
      flush();
      prev = -1;
      continue;
    }
    const QPointF pa(g.Xc(i), g.Y(va)), pb(g.Xc(i), g.Y(vb));
    const bool pos = va > vb;
    if (prev >= 0 && pos != positive) {
      // The two lines cross between prev and i: both polygons meet there.
      const double d0 = a.At(prev) - b.At(prev), d1 = va - vb;
      // t is the fraction of the way from prev to i where A−B reaches zero. Example: d0=2 and
      // d1=-1 give t=2/3. The crossing is placed along line A, and it is shared by both polygons.
      const double t = d0 != d1 ? d0 / (d0 - d1) : 0;
      const QPointF qa(g.Xc(prev), g.Y(a.At(prev)));
      const QPointF cross = qa + (pa - qa) * t;
      upper.push_back(cross);
      lower.push_back(cross);
      flush();
      upper.push_back(cross);
      lower.push_back(cross);
    }
    positive = pos;
    upper.push_back(pa);
    lower.push_back(pb);
    prev = i;
  }
  flush();
  p.setBrush(Qt::NoBrush);
}

// Each bar goes from the previous value to the current one, red when rising or flat and green when
// falling. At a turn, an extra bar from p1 to the higher of c and p2 is laid over it.
void DrawTower(RenderPass& r, const LineEntry& e) {
  const DrawOperand x = ResolveDrawOperand(r.w, e.Arg(0));
  if (!x.ok) return;
  const WindowScale& g = r.g;
  const QColor red(255, 0, 0), green(0, 255, 0);
  for (int i = g.nLeft + 1; i < g.nRight; ++i) {
    const double c = x.At(i), p1 = x.At(i - 1);
    if (!r.Valid(c) || !r.Valid(p1)) continue;
    LevelBar(r, i, p1, c, c >= p1 ? red : green);
    // The turn checks start only from the third bar after nLeft.
    if (i < g.nLeft + 3) continue;
    const double p2 = x.At(i - 2);
    if (!r.Valid(p2)) continue;
    // A peak turning down, where p1 ≥ p2 and p1 > c, gets a red overlay. A trough turning up,
    // where p1 < p2 and p1 ≤ c, gets a green one.
    if (p1 >= p2 && p1 > c) {
      LevelBar(r, i, p1, std::max(c, p2), red);
    } else if (p1 < p2 && p1 <= c) {
      LevelBar(r, i, p1, std::max(c, p2), green);
    }
  }
}

// Compares each value with the four before it. Bars start at index 4 so that i−4 exists. Several
// rules may each add a coloured bar on the same column.
void DrawBtx(RenderPass& r, const LineEntry& e) {
  const DrawOperand x = ResolveDrawOperand(r.w, e.Arg(0));
  if (!x.ok) return;
  const WindowScale& g = r.g;
  for (int i = std::max(g.nLeft, 4); i < g.nRight; ++i) {
    const double c = x.At(i), p1 = x.At(i - 1), p2 = x.At(i - 2), p3 = x.At(i - 3), p4 = x.At(i - 4);
    // Every value the rules compare must exist; an empty one would read
    // as a price of -10 000 000.
    if (!r.Valid(c) || !r.Valid(p1) || !r.Valid(p2) || !r.Valid(p3) || !r.Valid(p4)) continue;
    // mx and mn cover only the last four values. p4 enters only the white and yellow rules.
    const double mx = std::max(std::max(c, p1), std::max(p2, p3));
    const double mn = std::min(std::min(c, p1), std::min(p2, p3));
    if ((c == mx && (p1 >= p2 || p1 >= p3)) || (p1 == mx && (p2 == mn || p3 == mn) && c >= p2) ||
        (p2 == mx && p3 == mn && c >= p1) || (p3 == mx && c >= p1 && c >= p2)) {
      LevelBar(r, i, p1, c, QColor(247, 33, 2));
    }
    if (p1 == mx && c == mn) LevelBar(r, i, p2, c, QColor(0, 153, 0));
    if (c == mx && p1 == mn) LevelBar(r, i, p2, c, QColor(238, 0, 238));
    if ((c == mn && (p1 < p2 || p1 < p3)) || (p1 == mn && (p2 == mn || p3 == mn) && c < p2) ||
        (p2 == mn && p3 == mn && c < p1) || (p3 == mn && c < p1 && c < p2)) {
      LevelBar(r, i, p1, c, QColor(99, 241, 3));
    }
    if ((p1 == mn && c >= p2) || (((p2 == mn && p1 <= p3) || (p3 == mn && p1 <= p2)) && p2 < p4 && c >= p1)) {
      LevelBar(r, i, p1, p2, QColor(252, 252, 252));
    }
    if ((p1 == mx && c < p2) || (((p2 == mx && p1 > p3) || (p3 == mx && p1 > p2)) && p2 >= p4 && c < p1)) {
      LevelBar(r, i, p1, p2, QColor(255, 255, 0));
    }
  }
}

}  // namespace tessaly
