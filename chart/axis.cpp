// The value range of a window and its value-axis labels.
#include <cmath>

#include "base/cformat.h"
#include "chart/renderpass.h"

namespace tessaly {
namespace {

// Argument positions (0-based) whose values set the range, by kind.
std::vector<size_t> RangeArguments(const std::string& kind) {
  // Each kind lists the argument positions that are series or values on the price scale. Colour
  // and option arguments are left out, so they never stretch the range. Unknown kinds contribute
  // nothing.
  if (kind == "syline" || kind == "btx" || kind == "twr" || kind == "partline") return {0};
  if (kind == "drawnumber" || kind == "drawbmp" || kind == "ployline" || kind == "drawicon" || kind == "drawtext") {
    return {1};
  }
  if (kind == "drawband") return {0, 2};
  if (kind == "drawkline") return {0, 1, 2, 3};
  if (kind == "stickbar") return {0, 1};
  if (kind == "stickline") return {1, 2};
  return {};
}

// The time-share price window is the main window of a time-share pass, and it is treated specially
// around the previous close.
bool IsTimeSharePrice(const RenderPass& r) { return r.timeShare && r.w.Main; }

// Axis label colours are red above zero, blue below zero and white at exactly zero.
QColor SignColour(double v) {
  if (v > 0) return QColor(255, 0, 0);
  if (v < 0) return QColor(0, 0, 255);
  return Qt::white;
}

// Raises each channel by `by`, capping it at 255. For example, 200 raised by 60 gives 255.
QColor Lighter(const QColor& c, int by) {
  return QColor(std::min(c.red() + by, 255), std::min(c.green() + by, 255), std::min(c.blue() + by, 255));
}

}  // namespace

// Finds the highest and lowest value drawn in the visible bars. It looks at every entry's range
// arguments and, when candles are shown, at the OHLC prices. It then adjusts that span around the
// previous close for time-share charts. Finally it stores the span in the scale and the window and
// builds the label format from it.
void ComputeRange(RenderPass& r, const std::vector<LineEntry>& entries) {
  ChartWindow& w = r.w;
  const WindowScale& g = r.g;
  // These starting values are the opposite extremes, so the first real value replaces both of
  // them.
  double mx = -10000000.0, mn = 10000000.0;
  const double p = w.Prevclose;
  const bool known = !IsEmptyValue(p);
  // When the whole time-share view is wanted, the previous close is always inside the range.
  if (IsTimeSharePrice(r) && w.FsAll && known) mx = mn = p;

  auto take = [&](const DrawOperand& o) {
    if (!o.ok) return;
    if (!o.IsSeries()) {
      if (!IsEmptyValue(o.constant)) {
        mx = std::max(mx, o.constant);
        mn = std::min(mn, o.constant);
      }
      return;
    }
    // Only the bars from nLeft up to nRight count, cut off at the series length. Empty and NaN
    // values are skipped.
    const int end = std::min(g.nRight, o.series->len);
    for (int i = g.nLeft; i < end; ++i) {
      const double v = o.series->value[i];
      if (IsEmptyValue(v) || std::isnan(v)) continue;
      mx = std::max(mx, v);
      mn = std::min(mn, v);
    }
  };
  for (const LineEntry& e : entries) {
    if (e.HasOption("nodraw")) continue;
    for (size_t a : RangeArguments(e.kind)) take(ResolveDrawOperand(w, e.Arg(a)));
  }
  // The prices join the range when candles are forced on (showk 1), or when showk is automatic
  // (-1) and this is the main window.
  if (!r.timeShare && (w.showk == 1 || (w.showk == -1 && w.Main))) {
    for (const char* price : {"open", "close", "high", "low"}) {
      if (const Tbian* s = w.check(price)) {
        DrawOperand o;
        o.series = s;
        o.ok = true;
        take(o);
      }
    }
  }
  // Makes the range symmetric about the previous close. Example: p=10, mx=10.5, mn=9.8 gives
  // dd=0.5 and a range of 9.5 to 10.5.
  if (IsTimeSharePrice(r) && w.FsAll && known) {
    const double dd = std::max(std::fabs(mx - p), std::fabs(mn - p));
    mn = std::min(mn, p - dd);
    mx = std::max(mx, p + dd);
  }
  // If nothing was found, both ends are still at their starting values, so the range falls back to
  // 0.
  if (mx < mn) mx = mn = 0;  // nothing found
  // Equal to four decimals, for example mx=mn=5, would give an empty scale. The range is widened
  // to 4.999 through 5.001.
  if (std::trunc(mx * 10000) == std::trunc(mn * 10000)) {
    mx += 0.001;
    mn -= 0.001;
  }
  // When every value fits inside the ±10% limit band, the range becomes exactly that band. Stocks
  // whose name contains "ST" get ±5% instead. Example: p=12.34 gives 11.11 to 13.57 after round2.
  if (IsTimeSharePrice(r) && w.FPercent10 && known && p * 1.1 > mx && p * 0.9 < mn) {
    const bool st = w.StkName.find("ST") != std::string::npos;
    auto round2 = [](double x) { return std::trunc((x + 0.005) * 100) / 100; };
    mn = round2(p * (st ? 0.95 : 0.9));
    mx = round2(p * (st ? 1.05 : 1.1));
  }
  SetValueRange(&r.g, mn, mx);
  w.MAXValue = mx;
  w.MinValue = mn;
  // The label format depends on the bar width, the width of a digit and the top value.
  r.axis = MakeAxisFormat(w.FBarWidth, r.fm.horizontalAdvance(QLatin1Char('8')), mx);
}

// Draws the value labels on the left and right scales for the current mode. Normal charts get one
// label per grid line. The time-share price window gets rows with prices on the left and percent
// change from the previous close on the right. The time-share volume window gets dotted rows.
void DrawAxisLabels(RenderPass& r) {
  QPainter& p = r.p;
  const WindowScale& g = r.g;
  ChartWindow& w = r.w;
  const int dotW = r.fm.horizontalAdvance(QLatin1Char('.'));
  const QColor back = w.CurGS ? Lighter(r.d.background, 60) : r.d.background;
  const int textH = r.fm.height();

  int lowestTop = -1;  // top of the lowest label drawn
  auto label = [&](int y, const QString& left, const QString& right, const QColor& c, int leftShift) {
    // Tracks the lowest label top that has been drawn. divisorBox uses it to avoid covering a
    // label.
    lowestTop = std::max(lowestTop, y - 6);
    if (g.Ls > 0) {
      const int width = r.NumberWidth(left);
      const int x = g.Ls - width - 2 + dotW + leftShift;
      r.Fill(QRect(x, y - 6, width, textH), back);
      r.Number(x, y - 6, left, c);
    }
    if (g.Rs > 0) {
      const int width = r.NumberWidth(right);
      const int x = g.width - g.Rs + 2 + dotW;
      r.Fill(QRect(x, y - 6, width, textH), back);
      r.Number(x, y - 6, right, c);
    }
  };
  // Turns a pixel offset from the top of the plot into a value. A zero scale factor gives max.
  auto valueAt = [&](double offset) { return g.M != 0 ? g.max - offset / g.M : g.max; };
  // Labels divided by a power of ten say so in a box at the bottom of each
  // strip.
  auto divisorBox = [&]() {
    if (r.axis.divisor <= 1) return;
    const long long div = static_cast<long long>(r.axis.divisor);
    // Divisors above 9999 are shown in units of 万. Example: a divisor of 20000 prints "×2万".
    const std::string text = div > 9999 ? CFormat("×%lld万", div / 10000) : CFormat("×%lld", div);
    const QString s = QString::fromStdString(text);
    // Sized to the glyphs rather than the line. It goes under the lowest
    // label when there is room below it, else just above it.
    const QRect glyphs = r.fm.tightBoundingRect(s);
    const int boxH = glyphs.height() + 4;
    const int labelBottom = lowestTop + r.fm.ascent() + r.fm.descent();
    // The box sits at the bottom of the strip when it fits below the lowest label. Otherwise it
    // sits above that label, but never above g.T.
    const int top = labelBottom + boxH < g.height ? g.height - boxH - 1 : std::max(g.T, lowestTop + r.fm.ascent() - glyphs.height() - boxH - 3);
    auto box = [&](int x0, int width) {
      if (width <= 0) return;
      p.setPen(QColor(255, 0, 0));
      p.setBrush(r.d.background);
      p.drawRect(x0, top, width - 1, boxH);
      p.setBrush(Qt::NoBrush);
      r.Text(x0 + 2, top + 2 - glyphs.top() - r.fm.ascent(), s, r.d.textColour);
    };
    box(0, g.Ls);
    box(g.width - g.Rs, g.Rs);
  };

  if (!r.timeShare) {
    if (!r.gridShown) return;
    for (int k = 0; k <= r.gridLines; ++k) {
      const int y = static_cast<int>(std::trunc(k * r.gridStep)) + g.T;
      // The first and last grid lines show max and min exactly, avoiding rounding in valueAt.
      const double v = k == 0 ? g.max : k == r.gridLines ? g.min : valueAt(k * r.gridStep);
      const QString s = QString::fromStdString(AxisLabel(r.axis, v));
      label(y, s, s, SignColour(v), 0);
    }
    divisorBox();
    return;
  }

  const int plotH = g.PlotHeight();
  if (w.Main) {
    if (g.t2 == 0) return;
    // Rows are trunc(plotH/t2)+1, clamped to between 1 and FsRow. Example: plotH=200, t2=30 and
    // FsRow=8 give 7 rows about 28.6 pixels apart.
    const int rows = std::max(1, std::min(w.FsRow, static_cast<int>(std::trunc(static_cast<double>(plotH) / g.t2)) + 1));
    const double rowH = static_cast<double>(plotH) / rows;
    const double prev = w.Prevclose;
    const bool known = !IsEmptyValue(prev) && prev != 0;
    for (int k = 0; k < rows; ++k) {
      const int y = static_cast<int>(std::trunc(k * rowH)) + g.T;
      const double v = k == 0 ? g.max : valueAt(k * rowH);
      p.setPen(QPen(ToQColor(w.LineColor), 1));
      p.drawLine(g.Ls, y, g.width - g.Rs - 1, y);
      QColor c = Qt::white;
      QString pct;
      if (known) {
        // The sign is taken in ten-thousandths of the previous close, so a smaller difference is
        // white like an unchanged price.
        const double rel = std::trunc((v - prev) * 10000 / prev);
        if (rel > 0) c = QColor(255, 0, 0);
        if (rel < 0) c = QColor(0, 255, 0);
        const double percent = std::fabs((v - prev) * 100 / prev);
        // Above 100%, one decimal place is shown instead of two, to keep the label narrow.
        pct = QString::fromStdString(CFormat(percent > 100 ? "%.1f%%" : "%.2f%%", percent));
      }
      label(y, QString::fromStdString(AxisLabel(r.axis, v)), pct, c, 1);
    }
    divisorBox();
    return;
  }
  // Time-share volume window.
  const int rows = std::max(1, std::min(7, static_cast<int>(std::trunc(static_cast<double>(plotH) / (g.t2 + 6))) + 1));
  const double rowH = static_cast<double>(plotH) / rows;
  for (int k = 0; k < rows; ++k) {
    const int y = static_cast<int>(std::trunc(k * rowH)) + g.T;
    if (k > 0) r.Dotted(g.Ls, y, g.width - g.Rs - 1, y, QColor(255, 255, 0));
    const double v = k == 0 ? g.max : valueAt(k * rowH);
    const QString s = QString::fromStdString(AxisLabel(r.axis, v));
    label(y, s, s, SignColour(v), 0);
  }
  divisorBox();
}

// Draws the last visible close in a grey box on the left scale. This happens only in the main
// window of a non-time-share chart whose left scale is shown, and only when that close exists and
// lies inside the range.
void DrawLastCloseBox(RenderPass& r) {
  ChartWindow& w = r.w;
  const WindowScale& g = r.g;
  if (!w.Main || r.timeShare || g.Ls <= 0 || g.nRight <= g.nLeft) return;
  const Tbian* close = w.GetBian("close");
  if (close == nullptr || g.nRight - 1 >= close->len) return;
  const double v = close->value[g.nRight - 1];
  if (IsEmptyValue(v) || v < g.min || v > g.max) return;
  const int textH = r.fm.height();
  int y = g.Y(v);
  // Clamping keeps the box fully inside the window when the close sits at the very top or bottom.
  y = std::max(y, 7);
  y = std::min(y, g.height - textH / 2 - 1);
  const QString s = QString::fromStdString(AxisLabel(r.axis, v));
  const int top = std::max(y - textH / 2, 0);
  r.p.setPen(QColor(255, 0, 0));
  r.p.setBrush(QColor(128, 128, 128));
  r.p.drawRect(0, top, g.Ls - 1, textH);
  r.p.setBrush(Qt::NoBrush);
  const int width = r.NumberWidth(s);
  r.Number(std::max(g.Ls - width - 2, 1), top + 1, s, Qt::white);
}

}  // namespace tessaly
