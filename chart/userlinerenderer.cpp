// The pictures of the user-line tools, their handles and the preview.
//
// Every picture is drawn from three anchor pixels and a Frame: the plot's
// edges in the painter's coordinates and the value range spread over them.
// Stored lines use the window's plot (window pixels), the preview the
// window's FRect (control pixels); both go through DrawPicture, so what is
// placed looks the same as what is kept.
#include "chart/userlinerenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "base/cformat.h"
#include "chart/chartwindow.h"
#include "chart/icons.h"
#include "chart/wincolour.h"

namespace tessaly {
namespace {

using Anchors = std::array<QPoint, 3>;

// Stored anchors may lie anywhere (a file, a long scroll): their pixels are
// kept where int arithmetic on them stays safe, and far off the plot.
int ClampPixels(double v) {
  if (!(v > -1e7)) return -10000000;
  if (v > 1e7) return 10000000;
  return static_cast<int>(v);
}

struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;  // the plot
  double max = 0, min = 0;
  float u = 0;          // value per pixel, single precision
  int plotHeight = 0;
  double s = 1;         // pixels per bar
  int snapLeft = 0;     // where the bar slots start
  int height = 0;       // the window's height (type 30's body)
};

double PriceAt(const Frame& f, int y) { return f.max - (y - f.top) * static_cast<double>(f.u); }

// The pixel row of a value; false when the range is empty.
bool RowOf(const Frame& f, double price, int* y) {
  if (!(f.u > 0) || !std::isfinite(f.u)) return false;
  *y = f.top + ClampPixels(std::trunc((f.max - price) / f.u));
  return true;
}

Qt::PenStyle StyleOf(uint8_t style) {
  switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

// A record's width is whatever a file held: kept to what a pen can draw.
QPen PenOf(const XXLine& l) {
  return QPen(ToQColor(l.FColor), std::clamp(l.FLineWidth, 1, 64), StyleOf(l.FLineType));
}

QFont SizedFont(const QFont& base, int points) {
  QFont f = base;
  // Point sizes as a 96-dpi screen shows them, whatever the device.
  f.setPixelSize(std::clamp(static_cast<int>(std::lround(points * 96.0 / 72.0)), 1, 400));
  return f;
}

// The chart font and its metrics, made once per paint.
struct Fonts {
  explicit Fonts(const QFont& f) : font(f), fm(f) {}
  QFont font;
  QFontMetrics fm;
};

// A solid one-pixel segment written straight into an RGB32 picture:
// clipped to the picture (Liang-Barsky), then stepped pixel by pixel. Lines
// are most of what users draw, and a window may hold hundreds of them.
void DirectSegment(QImage& img, int x1, int y1, int x2, int y2, QRgb rgb) {
  const int w = img.width(), h = img.height();
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!clip(-dx, x1) || !clip(dx, w - 1 - x1) || !clip(-dy, y1) || !clip(dy, h - 1 - y1)) return;
  // The clipped ends lie on the picture (kept there against rounding), and
  // so does every pixel between them.
  auto onX = [w](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, w - 1); };
  auto onY = [h](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, h - 1); };
  int ax = onX(x1 + t0 * dx), ay = onY(y1 + t0 * dy);
  const int bx = onX(x1 + t1 * dx), by = onY(y1 + t1 * dy);
  uchar* bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  if (ay == by) {
    QRgb* row = reinterpret_cast<QRgb*>(bits + ay * stride);
    std::fill(row + std::min(ax, bx), row + std::max(ax, bx) + 1, rgb);
    return;
  }
  if (ax == bx) {
    for (int y = std::min(ay, by), end = std::max(ay, by); y <= end; ++y) {
      reinterpret_cast<QRgb*>(bits + y * stride)[ax] = rgb;
    }
    return;
  }
  const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  const int ex = std::abs(bx - ax), ey = -std::abs(by - ay);
  int err = ex + ey;
  for (;;) {
    reinterpret_cast<QRgb*>(bits + ay * stride)[ax] = rgb;
    if (ax == bx && ay == by) break;
    const int e2 = 2 * err;
    if (e2 >= ey) {
      err += ey;
      ax += sx;
    }
    if (e2 <= ex) {
      err += ex;
      ay += sy;
    }
  }
}

// The picture the painter draws on, when segments may be written into it
// directly: an RGB32 image, no transform, no clip.
QImage* DirectTarget(QPainter& p) {
  QPaintDevice* d = p.device();
  if (d == nullptr || d->devType() != QInternal::Image || !p.transform().isIdentity() || p.hasClipping()) {
    return nullptr;
  }
  auto* img = static_cast<QImage*>(d);
  const QImage::Format f = img->format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied ? img : nullptr;
}

struct Painter {
  QPainter& p;
  const XXLine& l;
  const Frame& f;
  const QFont& font;
  const QFontMetrics& fm;
  QPen pen;
  QColor colour;
  QImage* direct;

  Painter(QPainter& painter, const XXLine& line, const Frame& frame, const Fonts& fonts)
      : p(painter),
        l(line),
        f(frame),
        font(fonts.font),
        fm(fonts.fm),
        pen(PenOf(line)),
        colour(ToQColor(line.FColor)),
        direct(DirectTarget(painter)) {}

  int th() const { return fm.height(); }

  void Line(int x1, int y1, int x2, int y2) {
    const QPen& now = p.pen();
    if (direct != nullptr && now.style() == Qt::SolidLine && now.widthF() <= 1) {
      DirectSegment(*direct, x1, y1, x2, y2, now.color().rgb());
      return;
    }
    p.drawLine(x1, y1, x2, y2);
  }

  // A label with its top-left corner at (x, y); the line pen stays.
  void Text(int x, int y, const std::string& s, const QColor& c) {
    const QPen line = p.pen();
    p.setFont(font);
    p.setPen(c);
    p.drawText(x, y + fm.ascent(), QString::fromStdString(s));
    p.setPen(line);
  }

  // Text broken at its line breaks inside the square of half-size h around
  // (x, y), from its top-left corner, clipped to it.
  void TextBox(int x, int y, int h, const std::string& s) {
    if (s.empty()) return;
    const QRect box(x - h, y - h, 2 * h, 2 * h);
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.setFont(SizedFont(font, l.FFontSize));
    p.setPen(colour);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(s));
    p.restore();
  }

  void UsePen() { p.setPen(pen); }
  void UseDotted(const QColor& c, int width = 1) { p.setPen(QPen(c, width, Qt::DotLine)); }

  void HLine(int y) { Line(f.left, y, f.right, y); }
  void VLine(int x) { Line(x, f.top, x, f.bottom); }

  // A horizontal line with a label above it at the plot's left.
  void Labelled(int y, const std::string& label) {
    HLine(y);
    Text(f.left + 2, y - th() - 1, label, colour);
  }

  // A level: drawn only strictly inside the plot, labelled with its per cent
  // and its price. The pen is the caller's.
  void Level(double price, double percent) {
    int y = 0;
    if (!RowOf(f, price, &y) || y <= f.top || y >= f.bottom) return;
    HLine(y);
    Text(f.left + 2, y - th() - 1, CFormat("%5.1f%% %6.3f", percent, price), colour);
  }

  // The ray from a through q, ending where it leaves the plot: on the top
  // edge when q is above a, else the bottom edge, moved to the left or right
  // edge when it leaves there first. A horizontal ray runs to the left or
  // right edge; a vertical one (or q = a) is no ray.
  bool RayEnd(QPoint a, QPoint q, QPoint* end) const {
    if (q.x() == a.x()) return false;
    if (q.y() == a.y()) {
      *end = QPoint(q.x() > a.x() ? f.right : f.left, a.y());
      return true;
    }
    const double k = static_cast<double>(q.y() - a.y()) / (q.x() - a.x());
    const int edgeY = q.y() < a.y() ? f.top : f.bottom;
    double x = a.x() + (edgeY - a.y()) / k;
    double y = edgeY;
    if (x < f.left) {
      x = f.left;
      y = a.y() + k * (f.left - a.x());
    } else if (x > f.right) {
      x = f.right;
      y = a.y() + k * (f.right - a.x());
    }
    *end = QPoint(ClampPixels(x), ClampPixels(y));
    return true;
  }

  void Ray(QPoint a, QPoint q) {
    QPoint e;
    if (RayEnd(a, q, &e)) Line(a.x(), a.y(), e.x(), e.y());
  }

  // The line y = k x + b from the plot top to its bottom, each end moved to
  // the left or right edge when it lies beyond it. A slope of 0 is the
  // horizontal line across the plot.
  void FullLine(float k, double b) {
    if (k == 0) {
      const int y = ClampPixels(b);
      Line(f.left, y, f.right, y);
      return;
    }
    auto end = [&](int edgeY) {
      double x = (edgeY - b) / k, y = edgeY;
      if (x < f.left) {
        x = f.left;
        y = k * x + b;
      } else if (x > f.right) {
        x = f.right;
        y = k * x + b;
      }
      return QPoint(ClampPixels(x), ClampPixels(y));
    };
    const QPoint a = end(f.top), e = end(f.bottom);
    Line(a.x(), a.y(), e.x(), e.y());
  }

  int Snap(int x) const {
    if (!(f.s > 0)) return x;
    return f.snapLeft + ClampPixels(std::trunc(std::trunc((x - f.snapLeft) / f.s) * f.s + f.s / 2)) - 1;
  }
};

// Types 2, 5 and 6: the line through A and B and, with `parallels`, the
// parallel through C (type 6) and its mirror about the main line (type 5).
void Channel(Painter& d, const Anchors& a, bool parallels) {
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

void Arrow(Painter& d, const Anchors& a) {
  d.Line(a[0].x(), a[0].y(), a[1].x(), a[1].y());
  if (a[0] == a[1]) return;
  const double dx = a[0].x() - a[1].x(), dy = a[0].y() - a[1].y();
  const double n = std::sqrt(dx * dx + dy * dy);
  const int x1 = a[1].x() + ClampPixels(std::trunc(8 * (dx + dy / 2) / n));
  const int y1 = a[1].y() + ClampPixels(std::trunc(8 * (dy - dx / 2) / n));
  const int x2 = a[1].x() + ClampPixels(std::trunc(8 * (dx - dy / 2) / n));
  const int y2 = a[1].y() + ClampPixels(std::trunc(8 * (dy + dx / 2) / n));
  d.Line(a[1].x(), a[1].y(), x1, y1);
  d.Line(a[1].x(), a[1].y(), x2, y2);
}

// Half of the axis-parallel ellipse through A that reaches B at its
// extremity; angles in 1/16 degree, counter-clockwise from three o'clock.
void HalfEllipse(Painter& d, const Anchors& a) {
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

void Levels(Painter& d, const Anchors& a) {
  const Frame& f = d.f;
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
void TimeZones(Painter& d, const Anchors& a) {
  const Frame& f = d.f;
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
    d.VLine(ClampPixels(static_cast<double>(x)));
    return;
  }
  const int v = ClampPixels(std::trunc(f.s));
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

void SpeedLines(Painter& d, const Anchors& a) {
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

void GannFan(Painter& d, const Anchors& a) {
  const QPoint A = a[0], B = a[1];
  if (A.x() >= B.x()) return;
  const Frame& f = d.f;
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

// The picture of a line from its anchor pixels. parallels: types 5 and 6
// draw the lines through C.
void DrawPicture(Painter& d, const Anchors& a, bool parallels) {
  const Frame& f = d.f;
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

// Handles and body in window pixels.
void HitAreas(XXLine& l, const Anchors& a, const Frame& f) {
  const int xA = a[0].x(), yA = a[0].y();
  l.Frec.fill(LineRect{});
  const int count = std::clamp(l.FPointCount, 1, 3);
  if (count == 1) {
    switch (l.FType) {
      case 22:
      case 23:
        l.Frec[0] = SquareAround(xA, yA, 5);
        l.FBody = SquareAround(xA, yA, 10);
        break;
      case 29:
        l.Frec[0] = SquareAround(f.right - 50, yA, 50);
        l.FBody = LineRect{0, yA - 5, 8000, yA + 5};
        break;
      case 30:
        l.Frec[0] = SquareAround(xA, f.top, 50);
        l.FBody = LineRect{xA - 5, -5, xA + 5, f.height + 5};
        break;
      default:
        l.Frec[0] = SquareAround(xA, yA, 25);
        l.FBody = SquareAround(xA, yA, 100);
        break;
    }
    return;
  }
  if (count == 2) {
    const int xB = a[1].x(), yB = a[1].y();
    const int mx = (xA + xB) / 2, my = (yA + yB) / 2;
    const std::array<QPoint, 8> centres = {QPoint(xA, yA), QPoint(mx, yA), QPoint(xB, yA), QPoint(xB, my),
                                           QPoint(xB, yB), QPoint(mx, yB), QPoint(xA, yB), QPoint(xA, my)};
    for (size_t j = 0; j < centres.size(); ++j) l.Frec[j] = SquareAround(centres[j].x(), centres[j].y(), 5);
    // Pixels of both corners belong to the body, whichever way A-B runs.
    l.FBody = LineRect{std::min(xA, xB), std::min(yA, yB), std::max(xA, xB) + 1, std::max(yA, yB) + 1};
    return;
  }
  for (size_t j = 0; j < 3; ++j) l.Frec[j] = SquareAround(a[j].x(), a[j].y(), 5);
  l.FBody = LineRect{std::min({a[0].x(), a[1].x(), a[2].x()}), std::min({a[0].y(), a[1].y(), a[2].y()}),
                     std::max({a[0].x(), a[1].x(), a[2].x()}) + 1, std::max({a[0].y(), a[1].y(), a[2].y()}) + 1};
}

LineRect Shifted(const LineRect& r, QPoint by) {
  return LineRect{r.Left + by.x(), r.Top + by.y(), r.Right + by.x(), r.Bottom + by.y()};
}

QRect Outline(const LineRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1); }

// Lime handles, then the dotted fuchsia frame (window pixels).
void DrawSelection(QPainter& p, const XXLine& l, const std::array<LineRect, 8>& handles, const Anchors& a) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 255, 0), 1));
  for (const LineRect& r : handles) {
    if (!r.Empty()) p.drawRect(Outline(r));
  }
  p.setPen(QPen(QColor(255, 0, 255), 1, Qt::DotLine));
  const int count = std::clamp(l.FPointCount, 1, 3);
  if (count == 1) {
    p.drawRect(Outline(handles[0]));
  } else if (count == 2) {
    p.drawRect(QRect(QPoint(std::min(a[0].x(), a[1].x()), std::min(a[0].y(), a[1].y())),
                     QPoint(std::max(a[0].x(), a[1].x()), std::max(a[0].y(), a[1].y()))));
  } else {
    p.drawPolygon(a.data(), 3);
  }
}

}  // namespace

void DrawUserLines(QPainter& p, ChartWindow& w, const WindowScale& g, QPoint origin, const QFont& font) {
  if (!w.FShowLine || w.FLine.empty()) return;
  Frame f;
  f.left = g.Ls;
  f.right = g.width - g.Rs + 1;
  f.top = g.T;
  f.bottom = g.height - g.B;
  f.max = g.max;
  f.min = g.min;
  f.plotHeight = g.PlotHeight();
  f.u = f.plotHeight > 0 ? static_cast<float>((g.max - g.min) / f.plotHeight) : 0.0f;
  f.s = g.s;
  f.snapLeft = g.Ls;
  f.height = g.height;
  const double half = g.P / 2;
  const int first = g.nLeft;

  const Fonts fonts(font);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  for (auto& owned : w.FLine) {
    XXLine& l = *owned;
    if (l.Fweek != w.ZhouQi) continue;
    Anchors a;
    const int mapped = l.FType == 51 ? 1 : 3;
    for (int k = 0; k < 3; ++k) {
      const size_t i = static_cast<size_t>(k < mapped ? k : 0);
      const int x = g.Ls + ClampPixels(std::trunc(g.s * (static_cast<double>(l.FXX[i]) - first) + half));
      const int y = g.height - g.B - ClampPixels(std::trunc((static_cast<double>(l.FYY[i]) - g.min) * g.M));
      a[static_cast<size_t>(k)] = QPoint(x, y);
    }
    HitAreas(l, a, f);
    const std::array<LineRect, 8> handles = l.Frec;
    for (LineRect& r : l.Frec) {
      if (!r.Empty()) r = Shifted(r, origin);
    }
    l.FBody = Shifted(l.FBody, origin);
    Painter d(p, l, f, fonts);
    DrawPicture(d, a, true);
    if (l.Bedit) DrawSelection(p, l, handles, a);
  }
  p.restore();
}

std::string RulerText(int xA, int yA, int xB, int yB, const TRect& plot, double max, double min, double scale) {
  const int span = plot.Bottom - plot.Top;
  const double u = span > 0 ? (max - min) / span : 0;
  const int bars = scale > 0 ? ClampPixels(std::trunc((xB - xA) / scale)) : 0;
  const double change = u * (yA - yB);
  // Prices at A and B, measured from the plot's top as every other value of
  // the window is.
  const double pA = max - (yA - plot.Top) * u;
  const double value = max - (yB - plot.Top) * u;
  const double percent = pA != 0 ? change / pA * 100 : 0;
  return CFormat("距离 %d,涨跌 %2f,涨幅%.2f％  数值:%.2f", bars, change, percent, value);
}

void DrawLinePreview(QPainter& p, const XXLine& line, int placed, const TRect& plot, double max, double min,
                     double scale, const QFont& font) {
  const QRect rect(QPoint(plot.Left, plot.Top), QPoint(plot.Right, plot.Bottom));
  if (rect.isEmpty()) return;
  const QColor colour = ToQColor(line.FColor);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setClipRect(rect);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour, std::clamp(line.FLineWidth, 1, 64), Qt::DotLine));
  p.drawRect(rect);
  // Before the first press there is nothing to show but where the line
  // will go.
  if (placed <= 0) {
    p.restore();
    return;
  }
  Anchors a;
  for (size_t k = 0; k < 3; ++k) a[k] = QPoint(line.FXX[k], ClampPixels(line.FYY[k]));
  const int type = line.FType;
  if (type != 32) {
    p.setPen(QPen(colour, 1));
    for (const QPoint& pt : a) p.drawRect(QRect(pt.x() - 5, pt.y() - 5, 10, 10));
  }
  Frame f;
  f.left = plot.Left;
  f.right = plot.Right;
  f.top = plot.Top;
  f.bottom = plot.Bottom;
  f.max = max;
  f.min = min;
  f.plotHeight = plot.Bottom - plot.Top;
  f.u = f.plotHeight > 0 ? static_cast<float>((max - min) / f.plotHeight) : 0.0f;
  f.s = scale;
  f.snapLeft = plot.Left;
  f.height = f.plotHeight;
  const Fonts fonts(font);
  Painter d(p, line, f, fonts);
  d.UsePen();
  const int xA = a[0].x(), yA = a[0].y(), xB = a[1].x(), yB = a[1].y();
  switch (type) {
    case 9:
      if (placed < 2) {
        d.Line(xA, yA, xB, yB);
      } else {
        DrawPicture(d, a, true);
      }
      break;
    case 5:
    case 6:
      DrawPicture(d, a, placed == 2);
      break;
    case 14:
      d.Line(xA, 0, xA, f.plotHeight + 21);
      d.Line(xB, 0, xB, f.plotHeight + 21);
      d.Line(xA, yA, xB, yB);
      d.Line(xA, static_cast<int>(yA / 2.0 - 21), xB, static_cast<int>(yB / 2.0 - 21));
      break;
    case 29:
      d.Line(f.left, yA, f.right, yA);
      break;
    case 30:
      d.Line(xA, 0, xA, f.plotHeight + 21);
      break;
    case 31:
      d.Line(xA, 0, xA, f.plotHeight + 21);
      d.Text(f.left, yA - 2, CFormat("%6.3f", PriceAt(f, yA)), colour);
      break;
    case 32: {
      d.Line(xA, yA, xB, yB);
      // Drawn as the axis numbers are: shifted right by a point's width, the
      // digits after the first point a pixel smaller.
      const QString text = QString::fromStdString(RulerText(xA, yA, xB, yB, plot, max, min, scale));
      QFont smaller = font;
      smaller.setPixelSize(std::max(font.pixelSize(), 2) - 1);
      const QFontMetrics fm(font);
      int x = (xA + xB) / 2 + fm.horizontalAdvance(QLatin1Char('.'));
      const qsizetype dot = text.indexOf(QLatin1Char('.'));
      const QString head = dot < 0 ? text : text.left(dot + 1);
      p.setPen(QColor(0, 255, 0));
      p.setFont(font);
      p.drawText(x, yA + fm.ascent(), head);
      if (dot >= 0) {
        x += fm.horizontalAdvance(head);
        p.setFont(smaller);
        p.drawText(x, yA + fm.ascent(), text.mid(dot + 1));
      }
      break;
    }
    case 22:
    case 23:
    case 24:
      break;
    default:
      DrawPicture(d, a, true);
      break;
  }
  p.restore();
}

}  // namespace tessaly
