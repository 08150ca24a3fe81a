/*
 * Builds the text dialog. It has a plain-text box, a colour box, a size spin box and an OK button
 * that accepts the dialog. Callers read Text, Colour and Size after it closes. Clicking the colour
 * box runs ChooseColour with the current colour. A valid result becomes colour_ and is painted
 * onto the box by ShowColour.
 */
#include "chart/addstrdialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaly {

TAddStr::TAddStr(QWidget* parent)
    : QDialog(parent),
      text_(new QPlainTextEdit(this)),
      colourBox_(new QPushButton(this)),
      size_(new QSpinBox(this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)),
      colour_(QApplication::palette().color(QPalette::Button)) {
  setObjectName(QStringLiteral("TAddStr"));
  setWindowTitle(QStringLiteral("添加文字"));
  text_->setObjectName(QStringLiteral("Memo1"));
  text_->setTabChangesFocus(true);
  colourBox_->setObjectName(QStringLiteral("Colour"));
  colourBox_->setFlat(true);
  colourBox_->setAutoFillBackground(true);
  colourBox_->setAutoDefault(false);
  colourBox_->setMinimumSize(60, 22);
  size_->setObjectName(QStringLiteral("Size"));
  // The size is kept within 1 to 100 and defaults to 8.
  size_->setRange(1, 100);
  size_->setValue(8);
  ok_->setObjectName(QStringLiteral("OK"));
  ok_->setDefault(true);
  // This default uses the standard colour dialog. Because ChooseColour is a public member, it can
  // be replaced after construction, for example by a function that returns a fixed colour without
  // opening a window.
  ChooseColour = [](const QColor& initial, QWidget* owner) { return QColorDialog::getColor(initial, owner); };

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("颜色"), colourBox_);
  form->addRow(QStringLiteral("大小"), size_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(320, 240);

  connect(colourBox_, &QPushButton::clicked, this, &TAddStr::PickColour);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  // This first call paints the starting colour onto the box, because nothing else calls ShowColour
  // before a colour is picked.
  ShowColour();
}

QString TAddStr::Text() const { return text_->toPlainText(); }

int TAddStr::Size() const { return size_->value(); }

void TAddStr::PickColour() {
  if (!ChooseColour) return;
  const QColor c = ChooseColour(colour_, this);
  // An invalid colour means the choice was cancelled, so both colour_ and the box keep their
  // previous colour.
  if (!c.isValid()) return;
  colour_ = c;
  ShowColour();
}

void TAddStr::ShowColour() {
  // Both the Button and Window roles get the colour, because the box is flat and fills its own
  // background.
  QPalette pal = colourBox_->palette();
  pal.setColor(QPalette::Button, colour_);
  pal.setColor(QPalette::Window, colour_);
  colourBox_->setPalette(pal);
}

}  // namespace tessaly
