// The pictures of the user-line tools, one per type, drawn from three
// anchor pixels in a LineFrame: segments and lines, channels, arrows, half
// ellipses, price levels, time zones, speed lines, fans, rectangles, icons,
// texts and markers.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>

#include "base/cformat.h"
#include "chart/icons.h"
#include "chart/linepainter.h"

namespace tessaly {
namespace {

// Types 2, 5 and 6: the line through A and B and, with `parallels`, the
// parallel through C (type 6) and its mirror about the main line (type 5).
void Channel(LinePainter& d, const Anchors& a, bool parallels) {
  if (a[0].x() == a[1].x()) {
    d.Line(a[0].x(), d.f.top, a[0].x(), d.f.bottom);
    return;
  }
  const float k = static_cast<float>(a[1].y() - a[0].y()) / static_cast<float>(a[1].x() - a[0].x());
  const double b = a[0].y() - static_cast<double>(k) * a[0].x();
  d.FullLine(k, b);
  if (!parallels || d.l.FType == 2) return;
  const double bc = a[2].y() - static_cast<double>(k) * a[2].x();
  d.FullLine(k, bc);
  if (d.l.FType == 5) d.FullLine(k, 2 * b - bc);
}

void Arrow(LinePainter& d, const Anchors& a) {
  d.Line(a[0].x(), a[0].y(), a[1].x(), a[1].y());
  if (a[0] == a[1]) return;
  const double dx = a[0].x() - a[1].x(), dy = a[0].y() - a[1].y();
  const double n = std::sqrt(dx * dx + dy * dy);
  const int x1 = a[1].x() + LinePixels(std::trunc(8 * (dx + dy / 2) / n));
  const int y1 = a[1].y() + LinePixels(std::trunc(8 * (dy - dx / 2) / n));
  const int x2 = a[1].x() + LinePixels(std::trunc(8 * (dx - dy / 2) / n));
  const int y2 = a[1].y() + LinePixels(std::trunc(8 * (dy + dx / 2) / n));
  d.Line(a[1].x(), a[1].y(), x1, y1);
  d.Line(a[1].x(), a[1].y(), x2, y2);
}

// Half of the axis-parallel ellipse through A that reaches B at its
// extremity; angles in 1/16 degree, counter-clockwise from three o'clock.
void HalfEllipse(LinePainter& d, const Anchors& a) {
  const int xA = a[0].x(), yA = a[0].y(), xB = a[1].x(), yB = a[1].y();
  const int w = std::abs(xB - xA), h = std::abs(yB - yA);
  // An arc whose anchors a scroll or a file put far off the window is not
  // flattened into millions of points for the few that would show.
  constexpr int kLargest = 1 << 16;
  if (w > kLargest || h > kLargest) return;
  QRectF box;
  int start = 0;
  if (yB > yA && xB < xA) {
    box = QRectF(xA - w, yA, 2.0 * w, 2.0 * h);
    start = 90;
  } else if (yB > yA) {
    box = QRectF(xA, yA - h, 2.0 * w, 2.0 * h);
    start = 180;
  } else if (xB < xA) {
    box = QRectF(xA - 2.0 * w, yA - h, 2.0 * w, 2.0 * h);
    start = 0;
  } else {
    box = QRectF(xA - w, yA - 2.0 * h, 2.0 * w, 2.0 * h);
    start = 270;
  }
  const QPen& pen = d.p.pen();
  if (d.direct == nullptr || pen.style() != Qt::SolidLine || pen.widthF() > 1) {
    d.p.drawArc(box, start * 16, 180 * 16);
    return;
  }
  // A thin solid arc as a chain of short segments, each a few pixels long.
  const double rx = box.width() / 2, ry = box.height() / 2;
  const double cx = box.left() + rx, cy = box.top() + ry;
  const int steps = std::clamp(static_cast<int>((rx + ry) * 3.1416 / 2 / 8), 8, 512);
  constexpr double kPi = 3.14159265358979323846;
  // The angle advances by one rotation per step (no sine per point).
  const double step = kPi / steps, c = std::cos(step), sn = std::sin(step);
  double u = std::cos(start * kPi / 180), v = std::sin(start * kPi / 180);
  QPoint from(static_cast<int>(std::lround(cx + rx * u)), static_cast<int>(std::lround(cy - ry * v)));
  for (int i = 1; i <= steps; ++i) {
    const double nu = u * c - v * sn;
    v = u * sn + v * c;
    u = nu;
    const QPoint to(static_cast<int>(std::lround(cx + rx * u)), static_cast<int>(std::lround(cy - ry * v)));
    d.Line(from.x(), from.y(), to.x(), to.y());
    from = to;
  }
}

void Levels(LinePainter& d, const Anchors& a) {
  const LineFrame& f = d.f;
  const QColor c = d.colour;
  switch (d.l.FType) {
    case 8: {
      const double b = PriceAt(f, a[1].y());
      d.Labelled(a[1].y(), CFormat("  Base %6.3f", b));
      d.UseDotted(c);
      for (double r : kFibonacciRatios) {
        d.Level((1 + r) * b, (1 + r) * 100);
        d.Level((1 - r) * b, (1 - r) * 100);
      }
      break;
    }
    case 9: {
      d.Line(a[0].x(), a[0].y(), a[1].x(), a[1].y());
      d.Line(a[1].x(), a[1].y(), a[2].x(), a[2].y());
      const double cPrice = PriceAt(f, a[2].y());
      d.Labelled(a[2].y(), CFormat("  Base %6.3f", cPrice));
      const double move = PriceAt(f, a[1].y()) - PriceAt(f, a[0].y());
      d.UseDotted(c);
      for (double r : kFibonacciRatios) d.Level(cPrice + r * move, r * 100);
      break;
    }
    case 10:
    case 11:
    case 12: {
      const double pa = PriceAt(f, a[0].y()), pb = PriceAt(f, a[1].y());
      d.Labelled(a[0].y(), CFormat("  Base %6.3f", pa));
      d.Labelled(a[1].y(), CFormat("100.0%% %6.3f", pb));
      if (d.l.FType == 10) {
        d.UseDotted(c);
        for (double r : kFibonacciRatios) d.Level(pa + r * (pb - pa), r * 100);
      } else if (d.l.FType == 11) {
        for (float r : kRetracementRatios) {
          // The two levels traders watch most stand out.
          const bool strong = r == 0.62f || r == 0.786f;
          d.UseDotted(strong ? QColor(0, 255, 255) : c, strong ? 2 : 1);
          d.Level(pa + r * (pb - pa), r * 100.0f);
        }
      } else {
        d.UseDotted(c);
        for (int k = 1; k <= 7; ++k) d.Level(pa + k * 0.125 * (pb - pa), k * 12.5);
      }
      break;
    }
    default:
      break;
  }
}

// Types 16 ... 18: vertical lines from the snapped anchors.
void TimeZones(LinePainter& d, const Anchors& a) {
  const LineFrame& f = d.f;
  const QColor c = d.colour;
  auto label = [&](int x, long long n) { d.Text(x + 2, f.top, std::to_string(n), c); };
  if (d.l.FType == 16) {
    const int xa = d.Snap(a[0].x()), xb = d.Snap(a[1].x());
    const long long step = std::abs(static_cast<long long>(xb) - xa);
    long long x = std::min(xa, xb);
    if (step > 0) {
      d.Text(static_cast<int>(x), f.plotHeight / 2, CFormat("间隔%.f", step / f.s), c);
      long long k = 0;
      // A zone far left of the plot: its first lines there are not drawn.
      if (x < f.left - step) {
        const long long skip = (f.left - x) / step;
        x += skip * step;
        k += skip;
      }
      for (; x < f.right; x += step, ++k) {
        d.VLine(static_cast<int>(x));
        label(static_cast<int>(x), k);
      }
    }
    d.VLine(LinePixels(static_cast<double>(x)));
    return;
  }
  const int v = LinePixels(std::trunc(f.s));
  if (v <= 0) return;
  const long long xb = d.Snap(a[1].x());
  if (d.l.FType == 17) {
    long long f1 = 1, f2 = 1;
    for (long long x = xb; x < f.right; x = xb + (f1 - 1) * v) {
      d.VLine(static_cast<int>(x));
      label(static_cast<int>(x), f1);
      const long long next = f1 + f2;
      f1 = f2;
      f2 = next;
    }
    return;
  }
  // Type 18: B and then the first 22 special numbers of bars after it, each
  // line labelled with its own distance from B in bars.
  for (int i = 0; i < static_cast<int>(kSpecialNumbers.size()); ++i) {
    const int n = i == 0 ? 0 : kSpecialNumbers[static_cast<size_t>(i - 1)];
    const long long x = xb + static_cast<long long>(n) * v;
    if (x > f.right) break;
    d.VLine(static_cast<int>(x));
    label(static_cast<int>(x), n);
  }
}

void SpeedLines(LinePainter& d, const Anchors& a) {
  const QPoint A = a[0], B = a[1];
  if (A.x() >= B.x()) return;
  const QColor c = d.colour;
  d.UseDotted(c);
  const QPoint q1(B.x(), A.y() + (B.y() - A.y()) / 3);
  const QPoint q2(B.x(), A.y() + ((B.y() - A.y()) / 3) * 2);
  d.Ray(A, q1);
  d.Ray(A, q2);
  d.Text(q1.x(), q1.y(), "3:1", c);
  d.Text(q2.x(), q2.y(), "3:2", c);
  d.UsePen();
  d.Ray(A, B);
}

void GannFan(LinePainter& d, const Anchors& a) {
  const QPoint A = a[0], B = a[1];
  if (A.x() >= B.x()) return;
  const LineFrame& f = d.f;
  const QColor c = d.colour;
  d.UsePen();
  d.Line(A.x(), A.y(), A.x(), B.y() < A.y() ? f.top : f.bottom);
  d.Line(A.x(), A.y(), f.right, A.y());
  d.Ray(A, B);
  for (int n : {2, 3, 4, 8}) {
    const std::string text = std::to_string(n) + ":1";
    const QPoint q1(B.x(), A.y() + (B.y() - A.y()) / n);
    const QPoint q2(A.x() + (B.x() - A.x()) / n, B.y());
    d.UseDotted(c);
    d.Ray(A, q1);
    d.Ray(A, q2);
    d.Text(q1.x(), q1.y(), text, c);
    d.Text(q2.x(), q2.y(), text, c);
  }
}

}  // namespace

void DrawPicture(LinePainter& d, const Anchors& a, bool parallels) {
  const LineFrame& f = d.f;
  const int xA = a[0].x(), yA = a[0].y();
  d.UsePen();
  switch (d.l.FType) {
    case 1:
      d.Line(xA, yA, a[1].x(), a[1].y());
      break;
    case 2:
    case 5:
    case 6:
      Channel(d, a, parallels);
      break;
    case 3:
      Arrow(d, a);
      break;
    case 4:
      if (xA == a[1].x()) {
        d.Line(xA, yA, xA, a[1].y() < yA ? f.top : f.bottom);
      } else {
        d.Ray(a[0], a[1]);
      }
      break;
    case 7:
      HalfEllipse(d, a);
      break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
      Levels(d, a);
      break;
    case 15:
      d.Line(xA, 0, xA, f.plotHeight + 21);
      d.Line(a[1].x(), 0, a[1].x(), f.plotHeight + 21);
      d.Line(xA, yA, a[1].x(), a[1].y());
      break;
    case 16:
    case 17:
    case 18:
      TimeZones(d, a);
      break;
    case 19:
      SpeedLines(d, a);
      break;
    case 20:
      GannFan(d, a);
      break;
    case 21: {
      const int xB = a[1].x(), yB = a[1].y();
      d.Line(xA, yA, xB, yA);
      d.Line(xB, yA, xB, yB);
      d.Line(xB, yB, xA, yB);
      d.Line(xA, yB, xA, yA);
      break;
    }
    case 22:
    case 23: {
      const QImage& icon = ChartIcon(d.l.FType == 22 ? 1 : 2);
      if (!icon.isNull()) d.p.drawImage(QPoint(xA - 8, yA), icon);
      break;
    }
    case 24:
      d.TextBox(xA, yA, 100, d.l.FString);
      break;
    case 29:
      d.Line(0, yA, 31200, yA);
      d.Text(2, yA - d.th() - 1, CFormat("%.3f", PriceAt(f, yA)), d.colour);
      break;
    case 30:
      d.VLine(xA);
      break;
    case 50:
      d.Line(xA, yA - 10, xA, yA - 25);
      d.Text(xA - 4, yA - 45, d.l.FString, d.colour);
      d.Line(0, yA, f.right - f.left + 1000, yA);
      break;
    case 51:
      d.Line(xA, 0, xA, 1021);
      d.TextBox(xA, 50, 50, d.l.FString);
      break;
    default:  // 13, 14, 31, 32 and unknown types: nothing
      break;
  }
}

}  // namespace tessaly
