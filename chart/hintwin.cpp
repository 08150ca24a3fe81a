/*
 * Builds the floating quote panel: a tool window with a grey palette and a read-only, unwrapped,
 * scrollbar-free text box filling it. The panel filters the text box's viewport events itself, so
 * a left-button press, move and release on the text drag the whole window instead of selecting.
 * showEvent and hideEvent keep BZ in step with visibility, and hideEvent also drops any drag in
 * progress. closeEvent turns a close into a hide, so the owner keeps the same panel.
 */
#include "chart/hintwin.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QColor kPanelGrey(135, 135, 135);

// "宋体" where it is installed; otherwise a CJK font whose Latin letters are
// half the width of its ideographs, as in 宋体, so the padded captions still
// line up.
QFont PanelFont() {
  QFont f;
  // The families are tried in this order, so 宋体 wins wherever it is installed.
  f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans Mono CJK SC"),
                 QStringLiteral("Noto Sans CJK SC")});
  f.setPixelSize(12);
  return f;
}

}  // namespace

THintWin::THintWin(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  // Shown without activation, the chart keeps keyboard input while the panel appears and moves.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFont(PanelFont());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kPanelGrey);
  pal.setColor(QPalette::Base, kPanelGrey);
  pal.setColor(QPalette::Text, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setFocusPolicy(Qt::NoFocus);
  Memo1->setTextInteractionFlags(Qt::NoTextInteraction);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The text box gets the same palette so its base is grey too.
  Memo1->setPalette(pal);
  Memo1->viewport()->setCursor(Qt::ArrowCursor);
  // Presses on the text move the panel instead of selecting text.
  Memo1->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);

  // hh is the height of an ideograph in the panel font.
  hh = QFontMetrics(font()).boundingRect(QStringLiteral("国")).height();
  resize(kWidth, kHeight);
}

void THintWin::SetText(const QString& text) {
  // Skipping equal text avoids rebuilding the document on every chart repaint.
  if (Memo1->toPlainText() != text) Memo1->setPlainText(text);
}

QString THintWin::Text() const { return Memo1->toPlainText(); }

void THintWin::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}

void THintWin::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  BZ = true;
}

void THintWin::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  BZ = false;
  dragging_ = false;
}

bool THintWin::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      dragging_ = true;
      // The offset from the frame's top-left to the press point keeps the grabbed point under the
      // cursor. For example, a press at (510,320) with the frame at (500,300) gives offset
      // (10,20), and a move to (600,400) then places the frame at (590,380).
      dragOffset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      // Moves count only while a drag runs and the left button is still held.
      if (!dragging_ || !(e->buttons() & Qt::LeftButton)) break;
      move(e->globalPosition().toPoint() - dragOffset_);
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!dragging_) break;
      dragging_ = false;
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tessaly
