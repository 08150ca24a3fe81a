// What a window draws over its entries: the values in the title line, the
// highest and lowest price labels and the time marks of the bottom axis.
#include <cmath>
#include <deque>

#include "base/cformat.h"
#include "base/textcodec.h"
#include "chart/renderpass.h"
#include "market/weekstyle.h"

namespace tessaly {
namespace {

// Kinds that draw shapes, texts, pictures or bars have no value for the title line; every other
// kind, unknown ones included, does.
bool HasTitleValue(const std::string& kind) {
  static const char* const kSilent[] = {"drawband",   "drawnumber",     "drawbmp",      "drawgbk",
                                        "drawrectrel", "drawicon",      "drawnumber_fix", "drawtext_fix",
                                        "drawtext",   "stickline",      "drawkline"};
  for (const char* k : kSilent) {
    if (kind == k) return false;
  }
  return true;
}

// Extremes over the bars within `radius` on either side, for every bar of
// values[0 .. n-1], in one pass each (monotonic queues).
std::vector<double> CentredExtremes(const std::vector<double>& values, int radius, bool highest) {
  // The deque holds indices in rising order whose values get strictly worse from front to back. A
  // new value pops every queued value it equals or beats, so the front is the best in the window
  // and, among equals, the latest. For {1, 3, 2} with radius 1 and highest, each output is 3.
  const int n = static_cast<int>(values.size());
  std::vector<double> out(values.size());
  std::deque<int> q;
  auto better = [highest](double a, double b) { return highest ? a >= b : a <= b; };
  int next = 0;
  for (int i = 0; i < n; ++i) {
    for (; next < n && next <= i + radius; ++next) {
      while (!q.empty() && better(values[next], values[q.back()])) q.pop_back();
      q.push_back(next);
    }
    while (q.front() < i - radius) q.pop_front();
    out[i] = values[q.front()];
  }
  return out;
}

}  // namespace

void DrawTitleValue(RenderPass& r, const LineEntry& e, const EntryPen& pen) {
  if (!HasTitleValue(e.kind) || r.titleX >= r.g.width) return;
  const std::string& name = e.Arg(0);
  const DrawOperand o = ResolveDrawOperand(r.w, name);
  if (!o.ok) return;
  // With no cursor the last visible bar is shown. The arrow compares it with the bar before and
  // stays "-" on bar 0 or when either value is invalid.
  const int bar = r.cursorBar >= 0 ? r.cursorBar : r.g.nRight - 1;
  const double v = o.At(bar), before = bar > 0 ? o.At(bar - 1) : kEmptyValue;
  const char* arrow = "-";
  if (bar > 0 && r.Valid(v) && r.Valid(before)) {
    if (v > before) arrow = "↑";
    if (v < before) arrow = "↓";
  }
  int x = r.titleX + 3;
  // A name starting with '@' shows its value alone.
  if (!name.empty() && name[0] != '@') x += r.Text(x, 2, AsciiUpper(name) + ":", pen.colour);
  x += r.Number(x, 2, QString::fromStdString(AxisValue(r.axis, v)), pen.colour);
  x += r.Text(x, 2, std::string(" ") + arrow, pen.colour);
  r.titleX = x;
}

void DrawHighLow(RenderPass& r) {
  ChartWindow& w = r.w;
  const WindowScale& g = r.g;
  const Tbian* high = w.check("high");
  const Tbian* low = w.check("low");
  if (high == nullptr || low == nullptr) return;
  const int n = g.nRight - g.nLeft;
  if (n <= 0 || g.nRight > high->len || g.nRight > low->len) return;
  std::vector<double> hs(static_cast<size_t>(n)), ls(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    const double h = high->value[g.nLeft + k], l = low->value[g.nLeft + k];
    // Invalid prices become values no real price can lose to, so they never win a window and are
    // never labelled.
    hs[k] = r.Valid(h) ? h : -1e300;
    ls[k] = r.Valid(l) ? l : 1e300;
  }
  // For 400 visible bars the radius is 20, so a label marks a price that is the extreme of the 41
  // bars around it; below 200 bars the radius stays 10.
  const int radius = std::max(10, n / 20);
  const std::vector<double> top = CentredExtremes(hs, radius, true);
  const std::vector<double> bottom = CentredExtremes(ls, radius, false);

  const QFont font = ChartFont(r.font, 12);
  const QFontMetrics fm(font);
  QPainter& p = r.p;
  p.setFont(font);
  const int th = fm.height();
  auto place = [&](int k, double value, bool isHigh) {
    const QString s = QString::fromStdString(CFormat("%.2f", value));
    const int lw = fm.horizontalAdvance(s);
    const int xc = g.Xc(g.nLeft + k), yv = g.Y(value);
    // The label is centred on the bar, then kept 2 pixels inside the plot's right edge; the left
    // edge wins when the label is wider than the plot.
    const int x = std::max(g.Ls + 2, std::min(xc - lw / 2, g.PlotRight() - lw - 2));
    int y = isHigh ? yv - 2 - th : yv + 2;
    bool moved = false;
    if (isHigh && y < g.T) {
      y = g.T;
      moved = true;
    }
    // A label pushed back inside the plot gets a line from the price to its near edge.
    if (!isHigh && y + th > g.height - g.B) {
      y = g.height - g.B - th;
      moved = true;
    }
    const QColor c = isHigh ? QColor(255, 128, 0) : QColor(0, 128, 0);
    p.setPen(c);
    if (moved) p.drawLine(xc, yv, x + lw / 2, isHigh ? y + th : y);
    p.drawText(x, y + fm.ascent(), s);
  };
  // A bar that is both a local high and a local low is labelled only as a high.
  for (int k = n - 1; k >= 0; --k) {
    if (hs[k] > -1e300 && hs[k] == top[k]) {
      place(k, hs[k], true);
    } else if (ls[k] < 1e300 && ls[k] == bottom[k]) {
      place(k, ls[k], false);
    }
  }
  p.setFont(r.font);
}

void DrawTimeMarks(RenderPass& r) {
  ChartWindow& w = r.w;
  const WindowScale& g = r.g;
  QPainter& p = r.p;
  if (r.timeShare) return;
  const int axis = g.BottomLine();
  if (w.ShowBottom) {
    p.setPen(ToQColor(w.LineColor));
    p.drawLine(0, axis, g.width - 1, axis);
    const Tbian* date = w.GetBian("date");
    if (w.ZhouQi == Ord(TWeekStyle::wsDay) && date != nullptr && g.nLeft < std::min(g.nRight, date->len)) {
      // Dates are read as digits: the month is value / 100 % 100 and the year is value / 10000, so
      // 1230517 gives month 5 and year 123.
      auto month = [&](int i) { return static_cast<long long>(std::trunc(date->value[i])) / 100 % 100; };
      const long long year = static_cast<long long>(std::trunc(date->value[g.nLeft])) / 10000;
      int freeX = g.X(g.nLeft) + r.Text(g.X(g.nLeft), axis + 1, std::to_string(year) + "年", r.d.textColour);
      const int end = std::min(g.nRight, date->len);
      for (int i = g.nLeft + 1; i < end; ++i) {
        if (month(i) == month(i - 1)) continue;
        const int x = g.X(i);
        p.setPen(ToQColor(w.LineColor));
        p.drawLine(x, axis, x, g.height - 1);
        // A month number that would run into the text before it is left
        // out; the tick still marks the month.
        if (x + 2 < freeX) continue;
        // Four pixels after each month number are kept clear before the next number may start.
        freeX = x + 2 + r.Text(x + 2, axis + 1, std::to_string(month(i)), r.d.textColour) + 4;
      }
    }
  }
  if (w.Main && w.ZhouQi == Ord(TWeekStyle::wsFenBi)) {
    const Tbian* time = w.GetBian("time");
    if (time == nullptr) return;
    const int end = std::min(g.nRight, time->len);
    // The loop starts at 1 or later so that bar i - 1 exists.
    for (int i = std::max(g.nLeft, 1); i < end; ++i) {
      const long long h = static_cast<long long>(std::trunc(time->value[i])) / 100;
      const long long ph = static_cast<long long>(std::trunc(time->value[i - 1])) / 100;
      // A bar is marked when its hour (time / 100) is one more than the previous bar's: 959 then
      // 1000 gives 9 and 10.
      if (h != ph + 1) continue;
      const int x = g.X(i);
      r.Dotted(x, g.T, x, g.height - g.B, QColor(255, 0, 0));
      if (w.ShowBottom) {
        const long long t = static_cast<long long>(std::trunc(time->value[i]));
        const std::string s = CFormat("%.02d:%.02d", static_cast<int>(t / 100 % 100), static_cast<int>(t % 100));
        // The label is centred on the mark but never starts left of the plot's left margin.
        r.Text(std::max(x - r.fm.horizontalAdvance(QString::fromStdString(s)) / 2, g.Ls + 1), axis + 1, s,
               r.d.textColour);
      }
    }
  }
}

}  // namespace tessaly
