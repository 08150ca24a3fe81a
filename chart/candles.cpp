// Candles (drawkline) in the three styles, the split/dividend mark under
// them, and the close dots of a window that has closes only.
#include <cmath>

#include "chart/icons.h"
#include "chart/renderpass.h"

namespace tessaly {
namespace {

// Bar style uses kRise and kFall. Other styles use the lighter pair.
const QColor kRise(255, 0, 0), kFall(0, 255, 255);
const QColor kRiseLight(255, 50, 50), kFallLight(84, 255, 255);

// Puts icon 100 at the bottom of the window under each visible bar whose date matches a split or
// dividend entry. The scan stops at the first entry whose Mode is 0, or after 41 entries.
void SplitMarks(RenderPass& r) {
  ChartWindow& w = r.w;
  const Tbian* date = w.GetBian("date");
  if (w.FQuan == nullptr || date == nullptr) return;
  const QImage& icon = ChartIcon(100);
  if (icon.isNull()) return;
  int seen = 0;
  for (const TStockQuan& q : *w.FQuan) {
    if (q.Mode == 0 || ++seen > 41) break;
    const int k = date->IndexOfValue(static_cast<double>(q.date));
    // Only a bar whose date equals the entry's date exactly gets the mark.
    if (k < r.g.nLeft || k >= r.g.nRight || date->value[k] != static_cast<double>(q.date)) continue;
    r.p.drawImage(QPoint(r.g.Xc(k) - 8, r.g.height - 16), icon);
  }
}

}  // namespace

// Arguments are high, open, low and close, in that order. All four must be series. The wick is
// drawn in every style, and the body depends on KStype.
void DrawCandles(RenderPass& r, const LineEntry& e) {
  ChartWindow& w = r.w;
  const DrawOperand high = ResolveDrawOperand(w, e.Arg(0)), open = ResolveDrawOperand(w, e.Arg(1)),
                low = ResolveDrawOperand(w, e.Arg(2)), close = ResolveDrawOperand(w, e.Arg(3));
  if (!high.IsSeries() || !open.IsSeries() || !low.IsSeries() || !close.IsSeries()) return;
  const WindowScale& g = r.g;
  const int pw = r.Pw();
  const bool bar = w.KStype == TKStyple::ksBar;
  // Shaded bodies need the bar style, KBar3d and a bar at least 2 pixels wide.
  const bool shaded = bar && w.KBar3d && g.P >= 2;
  const QColor& background = r.d.background;
  for (int i = g.nLeft; i < g.nRight; ++i) {
    const double h = high.At(i), o = open.At(i), l = low.At(i), c = close.At(i);
    if (!r.Valid(h) || !r.Valid(o) || !r.Valid(l) || !r.Valid(c)) continue;
    const bool rising = c >= o;
    const QColor& colour = bar ? (rising ? kRise : kFall) : (rising ? kRiseLight : kFallLight);
    const int x = g.X(i), xc = g.Xc(i);
    const int yo = g.Y(o), yc = g.Y(c);
    r.VLine(xc, g.Y(h), g.Y(l), colour);
    switch (w.KStype) {
      case TKStyple::ksBar:
        if (shaded) {
          if (c > o && yo != yc) {
            r.ShadedBar(x, pw, yo, yc, kRise);
          } else if (yo == yc) {
            r.HLine(x, x + pw - 1, yo, colour);
          } else {
            r.ShadedBar(x, pw, yo, yc, kFall);
          }
        } else {
          // Rising bodies hollow, falling ones filled.
          r.FramedBox(x, pw, yo, yc, colour, rising ? background : kFall);
        }
        break;
      case TKStyple::ksAmericia:
        // The American style puts a tick at the close on the left half and a tick at the open on
        // the right half.
        r.HLine(x, xc, yc, colour);
        r.HLine(xc, x + pw, yo, colour);
        break;
      case TKStyple::ksClose:
        break;
    }
  }
  SplitMarks(r);
}

// For windows with closes only, draws a dot of diameter P at each close. The dot is red when the
// close is above the previous close, otherwise cyan. Nothing is drawn when bars are 1 pixel or
// narrower.
void DrawCloseDots(RenderPass& r) {
  const WindowScale& g = r.g;
  if (g.P <= 1) return;
  const Tbian* close = r.w.GetBian("close");
  if (close == nullptr) return;
  QPainter& p = r.p;
  p.setPen(Qt::NoPen);
  const double d = g.P;
  for (int i = g.nLeft; i < g.nRight && i < close->len; ++i) {
    const double c = close->value[i];
    if (!r.Valid(c)) continue;
    const bool up = i > 0 && r.Valid(close->value[i - 1]) && c > close->value[i - 1];
    p.setBrush(up ? kRise : kFall);
    p.drawEllipse(QRectF(g.Xc(i) - d / 2, g.Y(c) - d / 2, d, d));
  }
  p.setBrush(Qt::NoBrush);
}

}  // namespace tessaly
