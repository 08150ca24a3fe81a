/*
 * Paints a rectangle as a blend between two colours. Mix interpolates each channel and rounds it,
 * and FillGradient picks a layout by style. The side styles draw one-pixel strips and wCenter
 * draws nested inset rectangles. The four corner styles, and any style the switch does not handle,
 * fill a QImage pixel by pixel and draw it once, with the start corner chosen by fromLeft and
 * fromTop.
 */
#include "chart/gradient.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tessaly {
namespace {

// f 0 gives a and f 1 gives b. For example, red 0 to 255 at f 0.5 is lround(127.5), which is 128.
QRgb Mix(const QColor& a, const QColor& b, double f) {
  auto ch = [f](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * f)); };
  return qRgb(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

}  // namespace

void FillGradient(QPainter& p, const QRect& r, const QColor& a, const QColor& b, BackStyle style) {
  if (r.isEmpty()) return;
  const int w = r.width(), h = r.height();
  switch (style) {
    case BackStyle::wNone:
      p.fillRect(r, b);
      return;
    case BackStyle::wLeft:
    case BackStyle::wRight:
      for (int k = 0; k < w; ++k) {
        // f runs from 0 at the first strip to 1 at the last, so both end colours appear exactly. A
        // one-pixel-wide rectangle takes f 0, which is colour a only.
        double f = w > 1 ? static_cast<double>(k) / (w - 1) : 0;
        int x = style == BackStyle::wLeft ? r.left() + k : r.right() - k;
        p.fillRect(QRect(x, r.top(), 1, h), QColor(Mix(a, b, f)));
      }
      return;
    case BackStyle::wTop:
    case BackStyle::wBottom:
      for (int k = 0; k < h; ++k) {
        double f = h > 1 ? static_cast<double>(k) / (h - 1) : 0;
        int y = style == BackStyle::wTop ? r.top() + k : r.bottom() - k;
        p.fillRect(QRect(r.left(), y, w, 1), QColor(Mix(a, b, f)));
      }
      return;
    case BackStyle::wCenter: {
      // Nested rectangles, each one pixel inside the last, drawn from the
      // edge (colour b) in to the centre (colour a).
      const int steps = std::max(1, (std::min(w, h) + 1) / 2);
      for (int i = 0; i < steps; ++i) {
        double f = steps > 1 ? static_cast<double>(i) / (steps - 1) : 1;
        p.fillRect(r.adjusted(i, i, -i, -i), QColor(Mix(b, a, f)));
      }
      return;
    }
    default:
      break;
  }
  // Corner styles: pixel by pixel into an image, blitted once.
  QImage img(w, h, QImage::Format_RGB32);
  // diag is the distance to the opposite corner pixel, so f reaches 1 exactly there. The min below
  // guards against rounding past 1.
  const double diag = std::sqrt(static_cast<double>(w - 1) * (w - 1) + static_cast<double>(h - 1) * (h - 1));
  const bool fromLeft = style == BackStyle::wLeftTop || style == BackStyle::wLeftBottom;
  const bool fromTop = style == BackStyle::wLeftTop || style == BackStyle::wRightTop;
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const double dy = fromTop ? y : h - 1 - y;
    for (int x = 0; x < w; ++x) {
      const double dx = fromLeft ? x : w - 1 - x;
      double f = diag > 0 ? std::sqrt(dx * dx + dy * dy) / diag : 0;
      line[x] = Mix(a, b, std::min(f, 1.0));
    }
  }
  p.drawImage(r.topLeft(), img);
}

}  // namespace tessaly
