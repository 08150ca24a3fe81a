// The anti-aliased line of the High flag. A segment is walked along its
// longer axis one pixel at a time; the exact point of each step lies between
// up to four pixels, and each of them is blended with the line colour by its
// closeness to the point, summed over both axes:
//   new = old * wo + colour * wc   (per channel, rounded half up, at most 255)
// with, for the pixel at (floor x, floor y), wc = (ceil x - x) + (ceil y - y)
// and wo = (x - floor x) + (y - floor y), and correspondingly for the others.
// A point that falls exactly on a pixel sets it to the colour.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/renderpass.h"

namespace tessaly {
namespace {

int Channel(double v) { return static_cast<int>(std::min(255.0, std::floor(v + 0.5))); }

struct Pixels {
  uchar* bits;
  qsizetype bytesPerLine;
};

void Blend(const Pixels& img, const QRect& clip, int x, int y, QRgb c, double wc, double wo) {
  if (!clip.contains(x, y)) return;
  QRgb* px = reinterpret_cast<QRgb*>(img.bits + y * img.bytesPerLine) + x;
  const QRgb old = *px;
  *px = qRgb(Channel(qRed(old) * wo + qRed(c) * wc), Channel(qGreen(old) * wo + qGreen(c) * wc),
             Channel(qBlue(old) * wo + qBlue(c) * wc));
}

}  // namespace

void BlendSegment(QImage& image, const QRect& area, int x1, int y1, int x2, int y2, QRgb colour) {
  const QRect clip = area & image.rect();
  if (clip.isEmpty()) return;
  const Pixels img{image.bits(), image.bytesPerLine()};
  const int dx = x2 - x1, dy = y2 - y1;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  // Only the steps whose point can touch the clip are walked: a far-off
  // point (a value far outside the range) would otherwise walk millions of
  // pixels. The steps walked are the same as for the whole segment.
  double t0 = 0, t1 = 1;
  auto limit = [&](double q, double d) {  // keep q + t * d >= 0
    if (d == 0) return q >= 0;
    double t = -q / d;
    if (d > 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    return t0 <= t1;
  };
  const double left = clip.left() - 1, right = clip.right() + 1, top = clip.top() - 1, bottom = clip.bottom() + 1;
  if (!limit(x1 - left, dx) || !limit(right - x1, -dx) || !limit(y1 - top, dy) || !limit(bottom - y1, -dy)) return;
  const int kFirst = std::max(0, static_cast<int>(std::floor(t0 * steps)) - 1);
  const int kLast = std::min(steps, static_cast<int>(std::ceil(t1 * steps)) + 1);
  for (int k = kFirst; k <= kLast; ++k) {
    const double t = steps > 0 ? static_cast<double>(k) / steps : 0;
    const double x = x1 + t * dx, y = y1 + t * dy;
    const int fx = static_cast<int>(std::floor(x)), cx = static_cast<int>(std::ceil(x));
    const int fy = static_cast<int>(std::floor(y)), cy = static_cast<int>(std::ceil(y));
    if (fx == cx && fy == cy) {
      Blend(img, clip, fx, fy, colour, 1, 0);
      continue;
    }
    const double ax = cx - x, bx = x - fx;  // closeness to floor x, to ceil x
    const double ay = cy - y, by = y - fy;
    Blend(img, clip, fx, fy, colour, ax + ay, bx + by);
    if (cx != fx) Blend(img, clip, cx, fy, colour, bx + ay, ax + by);
    if (cy != fy) Blend(img, clip, fx, cy, colour, ax + by, bx + ay);
    if (cx != fx && cy != fy) Blend(img, clip, cx, cy, colour, bx + by, ax + ay);
  }
}

}  // namespace tessaly
