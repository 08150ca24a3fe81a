// Plain output lines (syline) in every style.
#include <cmath>

#include "base/cformat.h"
#include "chart/renderpass.h"

namespace tessaly {
namespace {

// Red for a rising or positive bar and cyan for a falling one, shared by the colour sticks and the
// volume sticks.
const QColor kRise(255, 0, 0), kFall(0, 255, 255);

// One value for each output style; StyleOf picks it from the entry's options and DrawSyline
// switches on it.
enum class Style { kLine, kLineStick, kStick, kPointDot, kCircleDot, kCrossDot, kColorStick, kFsStick, kVolStick };

// The first of the marker and bar styles present wins; without one the
// line styles apply ("linestick" before "stick", which it contains).
Style StyleOf(const LineEntry& e) {
  if (e.HasOption("pointdot")) return Style::kPointDot;
  if (e.HasOption("circledot")) return Style::kCircleDot;
  if (e.HasOption("crossdot")) return Style::kCrossDot;
  if (e.HasOption("colorstick")) return Style::kColorStick;
  if (e.HasOption("fsstick")) return Style::kFsStick;
  // For example, an entry with both "volstick" and "linestick" draws volume sticks only, because
  // the marker and bar options are tested first.
  if (e.HasOption("volstick")) return Style::kVolStick;
  if (e.HasOption("linestick")) return Style::kLineStick;
  if (e.HasOption("stick")) return Style::kStick;
  return Style::kLine;
}

// Draws the series as polylines that break at invalid values. Each invalid value flushes the run
// collected so far and starts a new one, so gaps are never bridged: 1, 2, invalid, 4, 5 gives two
// polylines of two points each.
void Lines(RenderPass& r, const DrawOperand& v) {
  const WindowScale& g = r.g;
  std::vector<QPoint> run;
  run.reserve(static_cast<size_t>(g.nRight - g.nLeft));
  for (int i = g.nLeft; i < g.nRight; ++i) {
    const double x = v.At(i);
    if (!r.Valid(x)) {
      r.Polyline(run, r.pen.colour);
      run.clear();
      continue;
    }
    run.emplace_back(g.Xc(i), g.Y(x));
  }
  // Flushes the last run, which has no invalid value after it to flush it.
  r.Polyline(run, r.pen.colour);
}

// Draws a vertical line from each valid value to the pixel row g.Z0 gives for threshold; invalid
// values get no stick.
void Sticks(RenderPass& r, const DrawOperand& v, double threshold) {
  const WindowScale& g = r.g;
  const int base = g.Z0(threshold);
  // The pen, with its width and style, is set once here, before the loop.
  r.p.setPen(QPen(r.pen.colour, r.pen.width, r.pen.style));
  for (int i = g.nLeft; i < g.nRight; ++i) {
    const double x = v.At(i);
    if (!r.Valid(x)) continue;
    r.p.drawLine(g.Xc(i), g.Y(x), g.Xc(i), base);
  }
}

// Colour bars from y(v) to Q: the shaded strip over the body width, or a
// line at the centre.
void ColourSticks(RenderPass& r, const DrawOperand& v, bool fs) {
  const WindowScale& g = r.g;
  // The shaded form needs KBar3d on and g.P of at least 2; otherwise each bar is a single centre
  // line.
  const bool shaded = r.w.KBar3d && g.P >= 2;
  const int q = g.Q();
  for (int i = g.nLeft; i < g.nRight; ++i) {
    const double x = v.At(i);
    if (!r.Valid(x)) continue;
    const int y = g.Y(x);
    if (shaded) {
      // A bar with y equal to q has no height, so a white horizontal line across the body width
      // marks it instead.
      if (y == q) {
        r.HLine(g.X(i), g.X(i) + r.Pw() - 1, y, Qt::white);
      } else {
        // In the shaded form the colour follows the sign only, even for fsstick: a positive value
        // gets kRise, and zero or a negative value gets kFall.
        r.ShadedBar(g.X(i), r.Pw(), y, q, x > 0 ? kRise : kFall);
      }
      continue;
    }
    bool red = x > 0;
    // For fsstick, red needs a valid previous value that is strictly lower. Bar 0 is therefore
    // always kFall, and 3 after 3 is kFall too.
    if (fs) red = i > 0 && r.Valid(v.At(i - 1)) && x > v.At(i - 1);
    r.VLine(g.Xc(i), y, q, red ? kRise : kFall);
  }
}

void VolSticks(RenderPass& r, const LineEntry& e, const DrawOperand& v) {
  ChartWindow& w = r.w;
  const Tbian* open = w.GetBian("open");
  const Tbian* close = w.GetBian("close");
  // Both the open and the close series are required. If either is missing, FErrorString gets the
  // entry's first argument plus a message, and nothing is drawn.
  if (open == nullptr || close == nullptr) {
    w.FErrorString = e.Arg(0) + ":volstick输出需要开盘,收盘原始数据!";
    return;
  }
  const WindowScale& g = r.g;
  const int q = g.Q();
  const int pw = r.Pw();
  const bool shaded = w.KBar3d && g.P >= 2;
  for (int i = g.nLeft; i < g.nRight; ++i) {
    const double x = v.At(i);
    if (!r.Valid(x)) continue;
    // A bar past the end of either series, or with close not strictly above open, counts as
    // falling.
    const bool rising = i < close->len && i < open->len && close->value[i] > open->value[i];
    const QColor& c = rising ? kRise : kFall;
    const int y = g.Y(x), left = g.X(i);
    if (g.s < 1) {
      r.VLine(left, y, q, c);
    } else if (shaded) {
      // Only a falling bar with no height becomes a horizontal line; a rising one still goes
      // through ShadedBar.
      if (!rising && y == q) {
        r.HLine(left, left + pw - 1, y, c);
      } else {
        r.ShadedBar(left, pw, y, q, c);
      }
    } else if (r.timeShare && !w.Main) {
      r.VLine(g.Xc(i), y - 1, q - 1, c);
    } else {
      // A rising bar is hollow (filled with the background); a falling bar is filled with its own
      // colour.
      r.FramedBox(left, pw, y, q, c, rising ? r.d.background : c);
    }
  }
}

}  // namespace

// The first argument is either a number or a series name. A number gives a level line for linedot
// or the plain line style; for any other style the same text goes on to ResolveDrawOperand.
void DrawSyline(RenderPass& r, const LineEntry& e) {
  const std::string& name = e.Arg(0);
  const Style style = StyleOf(e);
  const WindowScale& g = r.g;
  double c = 0;
  if (ParseNumber(name, &c)) {
    // A constant: a level line rather than a series.
    if (g.nRight <= g.nLeft) return;
    const int y = g.Y(c);
    if (e.HasOption("linedot")) {
      // With a target image the dots are written as pixels. Mapping the origin through the
      // painter's transform gives the offset from plot to image coordinates; only the translation
      // is taken into account.
      if (r.image != nullptr) {
        const QPointF off = r.p.transform().map(QPointF(0, 0));
        const int row = y + static_cast<int>(off.y());
        // A row outside the image draws nothing.
        if (row >= 0 && row < r.image->height()) {
          QRgb* line = reinterpret_cast<QRgb*>(r.image->scanLine(row));
          const QRgb colour = r.pen.colour.rgb();
          const int x0 = g.Ls + static_cast<int>(off.x()), x1 = g.PlotRight() + static_cast<int>(off.x());
          for (int x = std::max(x0, 0); x < x1 && x < r.image->width(); ++x) {
            // The parity test uses the plot column, not the image column, so the dots fall on even
            // plot columns just as in the painter branch. For example, with g.Ls = 7 and an offset
            // of 3, the first dot is at image x 11, which is plot x 8.
            if ((x - static_cast<int>(off.x())) % 2 == 0) line[x] = colour;
          }
        }
      } else {
        r.p.setPen(r.pen.colour);
        // The start g.Ls + g.Ls % 2 rounds g.Ls up to even: 7 gives 8, and 8 stays 8.
        for (int x = g.Ls + (g.Ls % 2); x < g.PlotRight(); x += 2) r.p.drawPoint(x, y);
      }
      return;
    }
    if (style == Style::kLine) {
      r.p.setPen(QPen(r.pen.colour, r.pen.width, r.pen.style));
      // The level line runs from g.Ls to the centre of the last visible bar.
      r.p.drawLine(g.Ls, y, g.Xc(g.nRight - 1), y);
      return;
    }
  }
  const DrawOperand v = ResolveDrawOperand(r.w, name);
  // A name that does not resolve draws nothing.
  if (!v.ok) return;
  switch (style) {
    case Style::kLine:
      Lines(r, v);
      break;
    case Style::kLineStick:
      Lines(r, v);
      Sticks(r, v, 0.000001);
      break;
    case Style::kStick:
      Sticks(r, v, 0.0000001);
      break;
    case Style::kPointDot:
      r.p.setPen(r.pen.colour);
      for (int i = g.nLeft; i < g.nRight; ++i) {
        if (r.Valid(v.At(i))) r.p.drawPoint(g.Xc(i), g.Y(v.At(i)));
      }
      break;
    case Style::kCircleDot: {
      // The radius is g.P / 2, truncated: 7 gives 3.
      const int rad = static_cast<int>(g.P / 2);
      r.p.setPen(r.pen.colour);
      r.p.setBrush(r.pen.colour);
      for (int i = g.nLeft; i < g.nRight; ++i) {
        if (r.Valid(v.At(i))) r.p.drawEllipse(QPoint(g.Xc(i), g.Y(v.At(i))), rad, rad);
      }
      // The brush is cleared so that later shapes drawn with this painter are not filled.
      r.p.setBrush(Qt::NoBrush);
      break;
    }
    case Style::kCrossDot: {
      int rad = static_cast<int>(g.P / 2);
      // For example, g.P = 12 gives 6, reduced to 4; g.P = 9 gives 4, which stays 4.
      if (rad > 4) rad -= 2;
      r.p.setPen(QPen(r.pen.colour, r.pen.width));
      for (int i = g.nLeft; i < g.nRight; ++i) {
        if (!r.Valid(v.At(i))) continue;
        const int x = g.Xc(i), y = g.Y(v.At(i));
        // Two diagonals through the point, each reaching rad pixels on every side, form the cross.
        r.p.drawLine(x - rad, y - rad, x + rad, y + rad);
        r.p.drawLine(x - rad, y + rad, x + rad, y - rad);
      }
      break;
    }
    case Style::kColorStick:
      ColourSticks(r, v, false);
      break;
    case Style::kFsStick:
      ColourSticks(r, v, true);
      break;
    case Style::kVolStick:
      VolSticks(r, e, v);
      break;
  }
}

}  // namespace tessaly
