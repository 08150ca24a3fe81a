#include "app/loginbanner.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessaly {
namespace {

// A fixed row of candles drawn as the banner's motif: (open, close, high,
// low) in tenths of the banner's chart band, rising ones hollow red and
// falling ones filled cyan, as the trainer's charts draw them.
struct Candle {
  int open, close, high, low;
};
constexpr Candle kCandles[] = {
    {62, 55, 66, 50}, {55, 58, 61, 52}, {58, 49, 60, 45}, {49, 44, 51, 40}, {44, 47, 50, 41},
    {47, 40, 48, 36}, {40, 42, 46, 37}, {42, 34, 43, 30}, {34, 38, 41, 31}, {38, 30, 39, 27},
    {30, 33, 36, 28}, {33, 26, 34, 22}, {26, 20, 28, 17}, {20, 24, 27, 18}, {24, 16, 25, 12},
};

}  // namespace

LoginBanner::LoginBanner(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::SizeAllCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize LoginBanner::sizeHint() const { return {420, 120}; }

void LoginBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  QLinearGradient sky(r.topLeft(), r.bottomRight());
  sky.setColorAt(0, QColor(0x10, 0x1c, 0x3a));
  sky.setColorAt(1, QColor(0x1f, 0x4e, 0x79));
  p.fillRect(r, sky);

  // The candles stand in the right half, upside down in value (small
  // numbers high), over a faint grid.
  p.setPen(QPen(QColor(255, 255, 255, 28), 1));
  for (int i = 1; i < 4; ++i) {
    const double row = r.height() * i / 4;
    p.drawLine(QPointF(r.width() * 0.45, row), QPointF(r.width(), row));
  }
  const double left = r.width() * 0.48, step = (r.width() - left - 10) / std::size(kCandles);
  const auto y = [&](int v) { return r.height() * v / 75.0; };
  for (size_t i = 0; i < std::size(kCandles); ++i) {
    const Candle& c = kCandles[i];
    const bool rising = c.close < c.open;  // smaller is higher on the banner
    const QColor colour = rising ? QColor(0xff, 0x50, 0x50) : QColor(0x54, 0xff, 0xff);
    const double x = left + step * i + step / 2;
    p.setPen(QPen(colour, 1));
    p.drawLine(QPointF(x, y(c.high)), QPointF(x, y(c.low)));
    const QRectF body(x - step * 0.3, y(std::min(c.open, c.close)), step * 0.6,
                      std::max(1.0, y(std::max(c.open, c.close)) - y(std::min(c.open, c.close))));
    if (rising) {
      p.fillRect(body, QColor(0x10, 0x1c, 0x3a));
      p.drawRect(body);
    } else {
      p.fillRect(body, colour);
    }
  }
}

void LoginBanner::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  grip_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
  event->accept();
}

void LoginBanner::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  window()->move(event->globalPosition().toPoint() - grip_);
  event->accept();
}

void LoginBanner::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

}  // namespace tessaly
