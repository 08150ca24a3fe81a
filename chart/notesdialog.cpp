/*
 * Lays out a wrapping plain-text editor over a right-aligned row of three 75×25 buttons, and
 * Notes() reads the edited text back. Only the clear button is connected here; the other two carry
 * modal results set through TFlatGP.
 */
#include "chart/notesdialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "chart/flatbutton.h"

namespace tessaly {

TNotes::TNotes(const QString& caption, const QString& notes, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption + QStringLiteral("指标用法"));
  resize(420, 320);

  memo_ = new QPlainTextEdit(this);
  QFont f = memo_->font();
  f.setPixelSize(14);
  memo_->setFont(f);
  // The bar stays shown even when the notes fit, so the text width does not change as lines are
  // added.
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo_->setPlainText(notes);

  close_ = new TFlatGP(QStringLiteral("关闭"), this);
  close_->SetModalResult(mrCancel);
  save_ = new TFlatGP(QStringLiteral("保存"), this);
  save_->SetModalResult(mrYes);
  clear_ = new TFlatGP(QStringLiteral("清除"), this);
  connect(clear_, &QAbstractButton::clicked, memo_, &QPlainTextEdit::clear);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (TFlatGP* b : {clear_, save_, close_}) {
    b->setFixedSize(75, 25);
    buttons->addWidget(b);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(memo_, 1);
  layout->addLayout(buttons);
}

QString TNotes::Notes() const { return memo_->toPlainText(); }

}  // namespace tessaly
