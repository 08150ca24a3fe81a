// The cross-hair of one window: which bar and value lie under the cursor
// (FCurLeft, FCurValue, the title values' bar), and the lines and boxes that
// show them.
//
// The cursor reaches a window in one of three forms (DrawParams): none (-1);
// the keyboard cursor (-2), whose x is a bar index; or the mouse position in
// window pixels, where a y outside the plot (above the window, below it)
// still places the vertical line and the bar, so every window of the stack
// follows the pointer while only the window under it shows a value.
#include <cmath>

#include "base/cformat.h"
#include "chart/renderpass.h"

namespace tessaly {
namespace {

const QColor kBoxFill(0, 0, 255), kBoxFrame(255, 0, 0);

QColor Inverse(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

bool Keyboard(const RenderPass& r) { return r.d.cursorY == -2; }

bool Active(const RenderPass& r) {
  if (r.d.cursorY == -1 || r.N <= 0) return false;
  return r.w.Cursor || Keyboard(r);
}

std::string Clock(double hhmm) {
  const long long t = static_cast<long long>(std::trunc(hhmm));
  return CFormat("%.02d:%.02d", static_cast<int>(t / 100 % 100), static_cast<int>(t % 100));
}

// A value box in a strip: columns x ... x + width - 1, from 7 pixels above
// the line to t2 - 4 below it, lifted at the window's bottom and never
// closer than 7 pixels to its top.
void ValueBox(RenderPass& r, int x, int width, int y, const QString& text, bool alignRight, const QColor& ink) {
  const WindowScale& g = r.g;
  if (width <= 0) return;
  const int below = g.t2 - 4;
  if (y + below > g.height - 1) y = g.height - 1 - below;
  y = std::max(y, 7);
  const int top = y - 7, bottom = y + below;
  r.FramedBox(x, width, top, bottom, kBoxFrame, kBoxFill);
  if (text.isEmpty()) return;
  const int textW = r.NumberWidth(text);
  const int tx = alignRight ? std::max(x + width - textW - 2, x + 1) : x + 2;
  const int ty = top + (bottom - top + 1 - r.fm.height()) / 2;
  r.Number(tx, ty, text, ink);
}

// The right box of the time-share price window: the distance from the
// previous close in per cent, when the previous close means something here.
QString PercentText(const RenderPass& r, double v, QColor* ink) {
  const double p = r.w.Prevclose;
  if (IsEmptyValue(p) || !(std::fabs(p) > 0.001)) return QString();
  const double pct = (v - p) * 100 / p;
  const double a = std::fabs(pct);
  const bool inRange = p >= r.g.min && p <= r.g.max;
  if (!inRange && !(a < 30)) return QString();
  *ink = v >= p ? QColor(255, 0, 0) : QColor(0, 255, 0);
  const char* fmt = a > 100 ? "%.1f%%" : a > 10 ? "%.2f%%" : "%.3f%%";
  return QString::fromStdString(CFormat(fmt, a));
}

// The time (time-share) or date (K-line) of the cursor bar in a blue box in
// the bottom margin, centred under the line and kept inside the plot.
void TimeBox(RenderPass& r, int x) {
  const WindowScale& g = r.g;
  ChartWindow& w = r.w;
  if (g.B <= g.t2) return;
  const int bar = w.FCurLeft;
  std::string text;
  int width = 0;
  const Tbian* time = w.GetBian("time");
  const bool hasTime = time != nullptr && bar >= 0 && bar < time->len && r.Valid(time->value[bar]);
  if (r.timeShare) {
    if (!hasTime) return;
    text = Clock(time->value[bar]);
    width = r.Advance(QStringLiteral("88:88")) + 6;
  } else {
    const Tbian* date = w.GetBian("date");
    if (date == nullptr || bar < 0 || bar >= date->len || !r.Valid(date->value[bar])) return;
    text = CFormat("%08d", static_cast<int>(std::trunc(date->value[bar])));
    if (hasTime) text += " " + Clock(time->value[bar]);
    width = r.Advance(QString::fromStdString(text)) + 6;
  }
  const int top = g.BottomLine() + 1;
  const int height = std::min(g.t2, g.height - top);
  if (height <= 0) return;
  const int left = std::max(g.Ls, std::min(x - width / 2, g.PlotRight() - width));
  r.Fill(QRect(left, top, width, height), kBoxFill);
  const QString s = QString::fromStdString(text);
  r.Text(left + (width - r.Advance(s)) / 2, top + (height - r.fm.height()) / 2, s, Qt::white);
}

}  // namespace

void LocateCursor(RenderPass& r) {
  ChartWindow& w = r.w;
  const WindowScale& g = r.g;
  if (!Active(r)) return;
  int bar;
  if (Keyboard(r)) {
    bar = std::clamp(r.d.cursorX, g.nLeft, std::max(g.nRight - 1, g.nLeft));
  } else {
    // A pointer left of the plot counts as the first visible bar, one
    // beyond the data as the last bar.
    const double offset = std::trunc((r.d.cursorX - g.Ls) / g.s);
    bar = static_cast<int>(std::min(std::max(offset + g.nLeft, static_cast<double>(g.nLeft)), 1e9));
  }
  bar = std::min(bar, r.N - 1);
  w.FCurLeft = bar;
  if (w.Cursor && bar >= g.nLeft && bar < g.nRight) r.cursorBar = bar;
}

void DrawCrossHair(RenderPass& r) {
  ChartWindow& w = r.w;
  const WindowScale& g = r.g;
  if (!Active(r) || !r.ranged) return;
  const QColor ink = Inverse(r.d.background);

  int x = r.d.cursorX, y = r.d.cursorY;
  if (Keyboard(r)) {
    const int bar = w.FCurLeft;
    x = g.X(bar) + static_cast<int>(std::trunc(g.s / 2)) - (g.s > 8 ? 1 : 0);
    y = -1;
    if (w.Main) {
      const Tbian* close = w.GetBian("close");
      if (close != nullptr && bar < close->len && r.Valid(close->value[bar])) y = g.Y(close->value[bar]);
    }
  }

  if (y > g.T && y < g.height - g.B) {
    r.HLine(g.Ls, g.PlotRight() - 1, y, ink);
    const double v = g.M != 0 ? g.max - (y - g.T) / g.M : g.max;
    w.FCurValue = static_cast<float>(v);
    ValueBox(r, 0, g.Ls, y, QString::fromStdString(AxisValue(r.axis, v)), true,
             Qt::white);
    if (r.timeShare && w.Main) {
      QColor pctInk = Qt::white;
      ValueBox(r, g.PlotRight(), g.Rs, y, PercentText(r, v, &pctInk), false, pctInk);
    } else {
      ValueBox(r, g.PlotRight(), g.Rs, y, QString::fromStdString(AxisLabel(r.axis, v)), false, Qt::white);
    }
  }

  if (x > g.Ls) {
    r.VLine(x, g.T, g.height - 1, ink);
    TimeBox(r, x);
  }
}

}  // namespace tessaly
