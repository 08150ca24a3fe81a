/*
 * Turns a window's size and display settings into its margins, pixels per bar and visible bars
 * (MakeWindowScale), then, once the value range is known, the pixels per value unit
 * (SetValueRange), and chooses the value-axis label format. X and Y map bars and values to pixels
 * with the clamping below, and Y gives a meaningful result only after SetValueRange has filled min
 * and M.
 */
#include "chart/windowscale.h"

#include <algorithm>
#include <cmath>

#include "base/cformat.h"
#include "base/emptyvalue.h"

namespace tessaly {
namespace {

// Pixel offsets are kept within a range where every int computation with
// them is safe; a value far outside the plot lands far outside it.
int ClampPixels(double v) {
  // NaN fails the first test too, so it maps to -10000000, far above or left of any plot.
  if (!(v > -1e7)) return -10000000;
  if (v > 1e7) return 10000000;
  return static_cast<int>(v);
}

}  // namespace

// s = 5, nLeft = 10, Ls = 60: bar 13 starts at trunc(5 * 3) + 60 = 75.
int WindowScale::X(int i) const { return ClampPixels(std::trunc(s * (i - nLeft))) + Ls; }

int WindowScale::Y(double v) const { return height - B - ClampPixels(std::trunc((v - min) * M)); }

WindowScale MakeWindowScale(const ScaleInput& in) {
  WindowScale g;
  g.width = in.width;
  g.height = in.height;
  g.t = in.t;
  g.t2 = in.t + 2;
  // With a text height of 12, t2 is 14; T is 14 / 3 + 14 = 18 with the top line shown and 7
  // without.
  g.T = in.showTop ? g.t2 / 3 + g.t2 : g.t2 / 2;
  g.B = in.showBottom ? g.t2 / 2 + 18 : g.t2 / 2;
  if (in.timeShare && !in.showTop) g.T = 0;
  if (in.timeShare && !in.showBottom) g.B = 2;
  g.Ls = in.showLeft ? in.barWidth : 0;
  g.Rs = in.showRight ? in.barWidth : 0;
  const int plot = in.width - g.Rs - g.Ls;
  int first = in.firstBar;
  if (in.timeShare) {
    g.s = static_cast<double>(plot) / std::max(in.fsCount, 1);
    first = 0;
  } else {
    g.s = in.scale;
  }
  // A zero, negative or NaN scale becomes 1 pixel per bar.
  if (!(g.s > 0)) g.s = 1;
  // A plot of 500 pixels at s = 5 fits 100 bars; from nLeft 30 with 80 bars nRight stops at 80.
  const double fit = std::trunc(plot / g.s);
  const int c = fit > 0 ? static_cast<int>(std::min(fit, 1e8)) : 0;
  g.nLeft = std::max(first, 0);
  g.nRight = static_cast<int>(std::min<long long>(static_cast<long long>(g.nLeft) + c, in.bars));
  if (g.nRight < g.nLeft) g.nRight = g.nLeft;
  g.P = g.s;
  // Body widths: s = 10 gives 8, s = 5 gives 4, s = 2 stays 2.
  if (g.s > 8) {
    g.P = g.s - 2;
  } else if (g.s > 2) {
    g.P = g.s - 1;
  }
  return g;
}

void SetValueRange(WindowScale* s, double min, double max) {
  s->min = min;
  s->max = max;
  s->M = max != min ? s->PlotHeight() / (max - min) : 0;
}

// barWidth 60 and charWidth 7 give w = trunc(7.57) = 7; max 1234.5 prints as "1235", d = 4 < 6, so
// "%4.3f"; max 123456789 has d = 9 > 7, so "%7.0f" with divisor 100.
AxisFormat MakeAxisFormat(int barWidth, int charWidth, double max) {
  AxisFormat f;
  int w = charWidth > 0 ? static_cast<int>(std::trunc(static_cast<double>(barWidth) / charWidth - 1)) : 1;
  w = std::max(w, 1);
  const int d = static_cast<int>(CFormat("%.0f", max).size());
  if (d >= 13) return f;  // "%8.2f"
  if (d < w - 1) {
    f.fmt = CFormat("%%%d.%df", d, std::min(w - d, 3));
  } else {
    f.fmt = CFormat("%%%d.0f", w);
    if (d > w) f.divisor = std::pow(10.0, d - w);
  }
  return f;
}

std::string AxisLabel(const AxisFormat& f, double v) {
  return CFormat(f.fmt.c_str(), std::fabs(v / f.divisor));
}

std::string AxisValue(const AxisFormat& f, double v) {
  if (IsEmptyValue(v)) return "-";
  return CFormat(f.fmt.c_str(), v / f.divisor);
}

}  // namespace tessaly
