// Candles (drawkline) in the three styles, the split/dividend mark under
// them, and the close dots of a window that has closes only.
#include <cmath>

#include "chart/icons.h"
#include "chart/renderpass.h"

namespace tessaly {
namespace {

const QColor kRise(255, 0, 0), kFall(0, 255, 255);
const QColor kRiseLight(255, 50, 50), kFallLight(84, 255, 255);

// A body covering columns x ... x + width - 1 and rows top ... bottom: the
// outline in the pen colour, the inside in the brush colour.
void Body(QPainter& p, int x, int width, int y1, int y2, const QColor& pen, const QColor& brush) {
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (width <= 2 || bottom - top < 2) {
    p.fillRect(QRect(x, top, width, bottom - top + 1), pen);
    return;
  }
  p.fillRect(QRect(x + 1, top + 1, width - 2, bottom - top - 1), brush);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(x, top, width - 1, bottom - top);
}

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
    if (k < r.g.nLeft || k >= r.g.nRight || date->value[k] != static_cast<double>(q.date)) continue;
    r.p.drawImage(QPoint(r.g.Xc(k) - 8, r.g.height - 16), icon);
  }
}

}  // namespace

void DrawCandles(RenderPass& r, const LineEntry& e) {
  ChartWindow& w = r.w;
  const Operand high = ResolveOperand(w, e.Arg(0)), open = ResolveOperand(w, e.Arg(1)),
                low = ResolveOperand(w, e.Arg(2)), close = ResolveOperand(w, e.Arg(3));
  if (!high.IsSeries() || !open.IsSeries() || !low.IsSeries() || !close.IsSeries()) return;
  QPainter& p = r.p;
  const WindowScale& g = r.g;
  const int pw = r.Pw();
  const bool bar = w.KStype == TKStyple::ksBar;
  const bool shaded = bar && w.KBar3d && g.P >= 2;
  const QColor& background = r.d.background;
  QPen pen(Qt::NoPen);
  auto usePen = [&](const QColor& c) {
    if (pen.color() != c || pen.style() == Qt::NoPen) {
      pen = QPen(c, 1);
      p.setPen(pen);
    }
  };
  for (int i = g.nLeft; i < g.nRight; ++i) {
    const double h = high.At(i), o = open.At(i), l = low.At(i), c = close.At(i);
    if (!r.Valid(h) || !r.Valid(o) || !r.Valid(l) || !r.Valid(c)) continue;
    const bool rising = c >= o;
    const QColor& colour = bar ? (rising ? kRise : kFall) : (rising ? kRiseLight : kFallLight);
    const int x = g.X(i), xc = g.Xc(i);
    const int yo = g.Y(o), yc = g.Y(c);
    usePen(colour);
    p.drawLine(xc, g.Y(h), xc, g.Y(l));
    switch (w.KStype) {
      case TKStyple::ksBar:
        if (shaded) {
          if (c > o && yo != yc) {
            r.ShadedBar(x, pw, yo, yc, kRise);
          } else if (yo == yc) {
            p.drawLine(x, yo, x + pw - 1, yo);
          } else {
            r.ShadedBar(x, pw, yo, yc, kFall);
          }
        } else {
          Body(p, x, pw, yo, yc, colour, rising ? background : kFall);
          pen = QPen(Qt::NoPen);
        }
        break;
      case TKStyple::ksAmericia:
        p.drawLine(x, yc, xc, yc);
        p.drawLine(xc, yo, x + pw, yo);
        break;
      case TKStyple::ksClose:
        break;
    }
  }
  SplitMarks(r);
}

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
