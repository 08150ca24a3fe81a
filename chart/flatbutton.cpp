/*
 * Paints a flat button from its own state fields. Each setter stores its value and calls update().
 * paintEvent then draws the face, the glyph, the edges and the caption in that order, so each
 * later layer covers the earlier ones. The enter and leave events set the hover flag, which
 * switches the face colour. A click forwards the modal result to the dialog the button sits in.
 */
#include "chart/flatbutton.h"

#include <QDialog>
#include <QEnterEvent>
#include <QPainter>

namespace tessaly {

TFlatGP::TFlatGP(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
  setText(caption);
  // The face colour is read from the palette once, here, so a later palette change does not
  // recolour the button.
  color_ = palette().color(QPalette::Button);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, &TFlatGP::EndDialog);
}

void TFlatGP::SetColor(const QColor& c) {
  color_ = c;
  update();
}

void TFlatGP::SetColorBorder(const QColor& c) {
  colorBorder_ = c;
  update();
}

void TFlatGP::SetEdgeBorders(int bits) {
  // Bits above 15 are dropped: 0x13 keeps only left and top (1 + 2 = 3).
  edges_ = bits & EdgeAll;
  update();
}

void TFlatGP::SetFontColor(const QColor& c) {
  fontColor_ = c;
  update();
}

void TFlatGP::SetGlyph(const QPixmap& glyph, bool stretch) {
  glyph_ = glyph;
  glyphStretched_ = stretch;
  update();
}

void TFlatGP::SetStyle(int style, const QPixmap& facePicture) {
  style_ = style;
  face_ = facePicture;
  update();
}

void TFlatGP::SetRightAligned(bool right) {
  rightAligned_ = right;
  update();
}

QColor TFlatGP::FaceColour() const { return hovered_ ? QColor(kShadowColour) : color_; }

QSize TFlatGP::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  // At least 75 by 25. A caption 100 pixels wide in a font 14 pixels high gives 116 by 25, since
  // 14 + 8 = 22 is raised to 25.
  return {std::max(75, fm.horizontalAdvance(text()) + 16), std::max(25, fm.height() + 8)};
}

void TFlatGP::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TFlatGP::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

// The form's ModalResult: the dialog the button sits in closes with it.
void TFlatGP::EndDialog() {
  // A zero result leaves the dialog open. A button whose window is not a QDialog does nothing at
  // all.
  if (modalResult_ == mrNone) return;
  if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(modalResult_);
}

void TFlatGP::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  // A style-1 button without a picture falls back to the plain colour fill.
  if (style_ == 1 && !face_.isNull()) {
    p.drawPixmap(r, face_);
  } else {
    p.fillRect(r, FaceColour());
  }
  if (!glyph_.isNull()) {
    if (glyphStretched_) {
      p.drawPixmap(r, glyph_);
    } else {
      p.drawPixmap(1, 1, glyph_);
    }
  }

  p.setPen(colorBorder_);
  // right() and bottom() are the last pixels inside the rect, so all four lines stay within the
  // widget.
  const int right = r.right(), bottom = r.bottom();
  if (edges_ & EdgeLeft) p.drawLine(0, 0, 0, bottom);
  if (edges_ & EdgeTop) p.drawLine(0, 0, right, 0);
  if (edges_ & EdgeRight) p.drawLine(right, 0, right, bottom);
  if (edges_ & EdgeBottom) p.drawLine(0, bottom, right, bottom);

  if (text().isEmpty()) return;
  const int flags = Qt::TextSingleLine | Qt::AlignVCenter | (rightAligned_ ? Qt::AlignRight : Qt::AlignHCenter);
  // The caption keeps 2 pixels clear on the left and 3 on the right.
  const QRect textRect = r.adjusted(2, 0, -3, 0);
  p.setFont(font());
  if (isEnabled()) {
    p.setPen(fontColor_);
    p.drawText(textRect, flags, text());
  } else {
    // Embossed: a light copy one pixel down and right under a grey one.
    p.setPen(palette().color(QPalette::Light));
    p.drawText(textRect.translated(1, 1), flags, text());
    p.setPen(palette().color(QPalette::Dark));
    p.drawText(textRect, flags, text());
  }
}

TGPSpeedButton::TGPSpeedButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
}

}  // namespace tessaly
