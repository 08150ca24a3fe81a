/*
 * Replaces the platform's drawing of popup menus through four QProxyStyle hooks. drawControl
 * paints items and the empty area, drawPrimitive paints the panel and its frame, sizeFromContents
 * reserves room for each item, and pixelMetric sets the margins. sizeFromContents and drawControl
 * share kBand, kTextGap and kArrowSpace, so text is drawn inside the space that was reserved for
 * it. Every other element goes to the base style.
 */
#include "chart/chartmenustyle.h"

#include <QFontMetrics>
#include <algorithm>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionMenuItem>

namespace tessaly {
namespace {

constexpr int kTextGap = 6;      // between the band and the caption
constexpr int kArrowSpace = 16;  // right of the shortcut: a submenu's arrow
constexpr int kShortcutGap = 24;  // between the longest caption and the shortcuts

// The caption and the shortcut of an item's text "caption\tshortcut".
void SplitText(const QString& text, QString* caption, QString* shortcut) {
  // The text after the first tab is the shortcut. Without a tab, the whole text is the caption.
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  *caption = tab < 0 ? text : text.left(tab);
  *shortcut = tab < 0 ? QString() : text.mid(tab + 1);
}

void DrawTick(QPainter* p, const QRect& item) {
  // The tick is centred horizontally in the band, 10 pixels from the item's left edge.
  const int cx = item.x() + ChartMenuStyle::kBand / 2, cy = item.center().y();
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setPen(QPen(ChartMenuStyle::kTick, 2));
  p->drawPolyline(QPolygon({QPoint(cx - 5, cy - 1), QPoint(cx - 2, cy + 3), QPoint(cx + 5, cy - 4)}));
}

void DrawArrow(QPainter* p, const QRect& item, const QColor& colour) {
  // The triangle sits 10 pixels left of the item's right edge. It is 4 pixels wide and 8 tall,
  // pointing right.
  const int x = item.right() - kArrowSpace / 2 - 2, cy = item.center().y();
  p->setPen(Qt::NoPen);
  p->setBrush(colour);
  p->drawPolygon(QPolygon({QPoint(x, cy - 4), QPoint(x + 4, cy), QPoint(x, cy + 4)}));
}

}  // namespace

ChartMenuStyle::ChartMenuStyle() = default;

void ChartMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  if (element == CE_MenuEmptyArea) {
    painter->fillRect(option->rect, Qt::white);
    return;
  }
  const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  // qstyleoption_cast yields null for options that are not menu-item options; those, and other
  // elements, go to the base style.
  if (element != CE_MenuItem || mi == nullptr) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  const QRect r = mi->rect;
  const QRect band(r.x(), r.y(), kBand, r.height());
  const QRect body = r.adjusted(kBand, 0, 0, 0);
  // Pen and font are changed below. Every return path after this save restores the painter.
  painter->save();
  if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
    painter->fillRect(band, kButtonFace);
    painter->fillRect(body, Qt::white);
    painter->setPen(QColor(197, 197, 197));
    // The separator runs from where captions start to 2 pixels short of the right edge, at
    // mid-height.
    painter->drawLine(body.left() + kTextGap, r.center().y(), r.right() - 2, r.center().y());
    painter->restore();
    return;
  }

  const bool enabled = mi->state & State_Enabled;
  // A disabled item is never highlighted, even while selected.
  if (enabled && (mi->state & State_Selected)) {
    painter->fillRect(r, kHighlightFill);
    painter->setPen(kHighlightFrame);
    // Shrinking by one pixel keeps the 1-pixel outline inside r.
    painter->drawRect(r.adjusted(0, 0, -1, -1));
  } else {
    painter->fillRect(band, kButtonFace);
    painter->fillRect(body, Qt::white);
  }
  if (mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked) DrawTick(painter, r);

  QString caption, shortcut;
  SplitText(mi->text, &caption, &shortcut);
  const QColor ink = enabled ? QColor(Qt::black) : QColor(128, 128, 128);
  // The arrow space is left out on the right, so a right-aligned shortcut ends before a submenu's
  // arrow.
  const QRect text = body.adjusted(kTextGap, 0, -kArrowSpace, 0);
  painter->setFont(mi->font);
  painter->setPen(ink);
  // With TextHideMnemonic, a caption's escaped "&&" is drawn as a single '&' and no underline
  // appears.
  const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic;
  painter->drawText(text, flags | Qt::AlignLeft, caption);
  if (!shortcut.isEmpty()) painter->drawText(text, flags | Qt::AlignRight, shortcut);
  if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) DrawArrow(painter, r, ink);
  painter->restore();
}

void ChartMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
  switch (element) {
    case PE_PanelMenu:
      painter->fillRect(option->rect, Qt::white);
      return;
    case PE_FrameMenu:
      painter->save();
      painter->setPen(QColor(128, 128, 128));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
      painter->restore();
      return;
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

QSize ChartMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                       const QWidget* widget) const {
  const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (type != CT_MenuItem || mi == nullptr) return QProxyStyle::sizeFromContents(type, option, size, widget);
  // Separators are 7 pixels high.
  if (mi->menuItemType == QStyleOptionMenuItem::Separator) return QSize(size.width() + kBand, 7);
  // size holds the caption; the menu adds the widest shortcut (tabWidth)
  // to every item itself.
  const QFontMetrics fm(mi->font);
  // For example, a 60-pixel caption gives 20 + 6 + 60 + 24 + 16 = 126.
  const int width = kBand + kTextGap + size.width() + kShortcutGap + kArrowSpace;
  // Items are at least 20 pixels high. A 15-pixel font height gives 21.
  return QSize(width, std::max(fm.height() + 6, 20));
}

int ChartMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    // The 1-pixel panel width matches the 1-pixel frame drawn for PE_FrameMenu.
    case PM_MenuPanelWidth:
      return 1;
    case PM_MenuHMargin:
      return 0;
    case PM_MenuVMargin:
      return 1;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

}  // namespace tessaly
