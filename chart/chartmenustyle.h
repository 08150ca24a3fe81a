#pragma once
// ChartMenuStyle draws the chart control's popup menu itself, the same on
// every platform: each item has a 20-pixel band on the left in the
// button-face colour and a white body; the highlighted item is filled with
// kHighlightFill inside a kHighlightFrame frame; a checked item shows a red
// tick in the band; a shortcut (the text after a tab) is right-aligned.
// Everything else is left to the application's style.
#include <QColor>
#include <QProxyStyle>

namespace tessaly {

class ChartMenuStyle : public QProxyStyle {
  Q_OBJECT

 public:
  static constexpr int kBand = 20;
  static inline const QColor kButtonFace{240, 240, 240};
  static inline const QColor kHighlightFill{198, 211, 239};
  static inline const QColor kHighlightFrame{49, 105, 198};
  static inline const QColor kTick{255, 0, 0};

  ChartMenuStyle();

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

}  // namespace tessaly
