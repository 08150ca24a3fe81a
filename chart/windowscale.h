#pragma once
// The geometry of one chart window for one paint: margins, the bar-to-x and
// value-to-y mappings, and the value-axis label format. All coordinates are
// window pixels (0, 0 at the window's top-left).
//
//   x(i)  = trunc(s * (i - nLeft)) + Ls       left edge of bar i's slot
//   xc(i) = x(i) + trunc(P / 2)               the bar's centre
//   y(v)  = height - B - trunc((v - min) * M)
// with s pixels per bar, P the body width and M pixels per value unit.
#include <string>

namespace tessaly {

struct WindowScale {
  int width = 0, height = 0;
  int t = 0, t2 = 0;         // text height of "H"; one text line (t + 2)
  int T = 0, B = 0;          // top and bottom margins
  int Ls = 0, Rs = 0;        // left and right value-axis strips
  double s = 1;              // pixels per bar
  int nLeft = 0, nRight = 0; // visible bars nLeft ... nRight - 1
  double min = 0, max = 0;   // value range
  double M = 0;              // pixels per value unit (0 for an empty range)
  double P = 1;              // body width

  int PlotWidth() const { return width - Rs - Ls; }
  int PlotHeight() const { return height - T - B; }
  int PlotRight() const { return width - Rs; }
  int X(int i) const;
  int Xc(int i) const { return X(i) + static_cast<int>(P / 2); }
  int Y(double v) const;
  // The bottom line of the plot: the time axis when it is shown.
  int BottomLine() const { return height + t2 / 2 - B; }
  // The base of sticks: y(0) when the range reaches down to zero
  // (minimum below threshold), else the bottom line.
  int Z0(double threshold = 0.000001) const { return min < threshold ? Y(0) : BottomLine(); }
  // The base of colour and volume bars: the plot bottom for a range that is
  // not negative, else y(0).
  int Q() const { return min >= 0 ? height - B : Y(0); }
};

// Margins and visible bars (steps 1 to 3 of a window's paint). timeShare:
// a window of the time-share pair, whose scale is its point count across
// the plot and whose first bar is 0.
struct ScaleInput {
  int width = 0, height = 0, t = 0;
  bool showTop = true, showBottom = false, showLeft = true, showRight = false;
  bool timeShare = false;
  int barWidth = 0;
  int fsCount = 10;
  double scale = 5;   // pixels per bar of the K-line mode
  int firstBar = 0;
  int bars = 0;       // number of bars N
};
WindowScale MakeWindowScale(const ScaleInput& in);

// Sets min, max and M (M is 0 when max = min).
void SetValueRange(WindowScale* s, double min, double max);

// The printf format of the value-axis labels. w = trunc(barWidth / charWidth
// - 1) characters fit the strip; d = characters of max without decimals.
// d >= 13: "%8.2f". d < w - 1: width d with min(w - d, 3) decimals. Else
// width w, no decimals, and when d > w every label is divided by 10^(d - w).
struct AxisFormat {
  std::string fmt = "%8.2f";
  double divisor = 1;
};
AxisFormat MakeAxisFormat(int barWidth, int charWidth, double max);

// The label text of v: divided by the divisor, without its sign.
std::string AxisLabel(const AxisFormat& f, double v);
// The same with the sign, for title values; "-" for the empty value.
std::string AxisValue(const AxisFormat& f, double v);

}  // namespace tessaly
