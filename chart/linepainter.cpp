// The painter of one user line's picture: pens and labels from the record,
// rays and lines clipped to the plot, and thin solid lines written straight
// into the chart's picture when it is one (lines are most of what users
// draw, and a window may hold hundreds of them).
#include "chart/linepainter.h"

#include <algorithm>
#include <cmath>

#include "base/cformat.h"
#include "chart/wincolour.h"

namespace tessaly {
namespace {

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

}  // namespace

int LinePixels(double v) {
  if (!(v > -1e7)) return -10000000;
  if (v > 1e7) return 10000000;
  return static_cast<int>(v);
}

double PriceAt(const LineFrame& f, int y) { return f.max - (y - f.top) * static_cast<double>(f.u); }

bool RowOf(const LineFrame& f, double price, int* y) {
  if (!(f.u > 0) || !std::isfinite(f.u)) return false;
  *y = f.top + LinePixels(std::trunc((f.max - price) / f.u));
  return true;
}

// Clipped by Liang-Barsky, then stepped by Bresenham; rows and columns are
// filled at once.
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

LinePainter::LinePainter(QPainter& painter, const XXLine& line, const LineFrame& frame, const LineFonts& fonts)
    : p(painter),
      l(line),
      f(frame),
      font(fonts.font),
      fm(fonts.fm),
      pen(PenOf(line)),
      colour(ToQColor(line.FColor)),
      direct(DirectTarget(painter)) {}

void LinePainter::Line(int x1, int y1, int x2, int y2) {
  const QPen& now = p.pen();
  if (direct != nullptr && now.style() == Qt::SolidLine && now.widthF() <= 1) {
    DirectSegment(*direct, x1, y1, x2, y2, now.color().rgb());
    return;
  }
  p.drawLine(x1, y1, x2, y2);
}

void LinePainter::Text(int x, int y, const std::string& s, const QColor& c) {
  const QPen line = p.pen();
  p.setFont(font);
  p.setPen(c);
  p.drawText(x, y + fm.ascent(), QString::fromStdString(s));
  p.setPen(line);
}

void LinePainter::TextBox(int x, int y, int h, const std::string& s) {
  if (s.empty()) return;
  const QRect box(x - h, y - h, 2 * h, 2 * h);
  p.save();
  p.setClipRect(box, Qt::IntersectClip);
  p.setFont(SizedFont(font, l.FFontSize));
  p.setPen(colour);
  p.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(s));
  p.restore();
}

void LinePainter::Labelled(int y, const std::string& label) {
  HLine(y);
  Text(f.left + 2, y - th() - 1, label, colour);
}

void LinePainter::Level(double price, double percent) {
  int y = 0;
  if (!RowOf(f, price, &y) || y <= f.top || y >= f.bottom) return;
  HLine(y);
  Text(f.left + 2, y - th() - 1, CFormat("%5.1f%% %6.3f", percent, price), colour);
}

bool LinePainter::RayEnd(QPoint a, QPoint q, QPoint* end) const {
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
  *end = QPoint(LinePixels(x), LinePixels(y));
  return true;
}

void LinePainter::Ray(QPoint a, QPoint q) {
  QPoint e;
  if (RayEnd(a, q, &e)) Line(a.x(), a.y(), e.x(), e.y());
}

void LinePainter::FullLine(float k, double b) {
  if (k == 0) {
    const int y = LinePixels(b);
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
    return QPoint(LinePixels(x), LinePixels(y));
  };
  const QPoint a = end(f.top), e = end(f.bottom);
  Line(a.x(), a.y(), e.x(), e.y());
}

int LinePainter::Snap(int x) const {
  if (!(f.s > 0)) return x;
  return f.snapLeft + LinePixels(std::trunc(std::trunc((x - f.snapLeft) / f.s) * f.s + f.s / 2)) - 1;
}

}  // namespace tessaly
