/*
 * Shows a small boxed pop-up with an edit box above a list of matching instruments. Each edit in
 * the box rebuilds the list through ListCodeItems, using the code table, the data file index and
 * the current base period. The panel stays hidden until Open is called. Up, Down, Enter and Escape
 * pressed in the box are caught by an event filter, so focus never leaves the box. Enter or a
 * double-click emits closed and then chosen with the whole item string; Escape, or emptying the
 * box, emits only closed.
 */
#include "app/codelookup.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "market/datafileindex.h"
#include "session/codetable.h"

namespace tessaly {

CodeLookup::CodeLookup(const CodeTable& table, const DataFileIndex& files, QWidget* parent)
    : QFrame(parent), table_(table), files_(files) {
  setObjectName("kb");
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  gpcode_ = new QLineEdit(this);
  gpcode_->setObjectName("Gpcode");
  gplist_ = new QListWidget(this);
  gplist_->setObjectName("Gplist");
  gplist_->setStyleSheet("QListWidget { background: white; } "
                         "QListWidget::item:selected { color: yellow; }");
  layout->addWidget(gpcode_);
  layout->addWidget(gplist_);
  resize(220, 240);
  hide();
  // The filter catches keys typed in the box, so the arrow keys move the list's selection while
  // the box keeps focus.
  gpcode_->installEventFilter(this);
  // textEdited fires only on user edits, not on setText, so Rebuild's own setText does not call
  // Rebuild again; for the same reason Open has to call Rebuild itself.
  connect(gpcode_, &QLineEdit::textEdited, this, &CodeLookup::Rebuild);
  connect(gplist_, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
}

void CodeLookup::Open(const QString& first) {
  show();
  raise();
  gpcode_->setFocus();
  gpcode_->setText(first);
  Rebuild(first);
}

// The typed text is upper-cased in place and the cursor is put back where it was: typing "ab"
// leaves "AB" with the cursor at 2.
void CodeLookup::Rebuild(const QString& typed) {
  const QString text = typed.toUpper();
  if (text != typed) {
    const int cursor = gpcode_->cursorPosition();
    gpcode_->setText(text);
    gpcode_->setCursorPosition(cursor);
  }
  // Emptying the box closes the panel rather than showing an empty list.
  if (text.isEmpty()) {
    Close();
    return;
  }
  gplist_->clear();
  // Each item is split on '=': "600000=Name=4" shows as "600000" padded to 8 columns, then "Name".
  // The whole string is kept under UserRole for chosen.
  for (const std::string& item : ListCodeItems(table_, text.toStdString(), files_, minuteBase_)) {
    const QString whole = QString::fromStdString(item);
    const QStringList parts = whole.split('=');
    // In hidden mode every row shows the same fixed text, but the row still carries the whole
    // item, so choosing it still works.
    const QString shown = hidden_ ? QStringLiteral("隐藏    隐藏")
                                  : parts.value(0).leftJustified(8, ' ') + parts.value(1);
    auto* row = new QListWidgetItem(shown, gplist_);
    row->setData(Qt::UserRole, whole);
  }
  // Selecting the first row lets Enter pick a match at once.
  if (gplist_->count() > 0) gplist_->setCurrentRow(0);
}

void CodeLookup::Close() {
  hide();
  emit closed();
}

// The item is read before Close hides the panel. Close emits closed before chosen is emitted.
void CodeLookup::Choose() {
  QListWidgetItem* item = gplist_->currentItem();
  Close();
  if (item != nullptr) emit chosen(item->data(Qt::UserRole).toString());
}

// Only key presses in the box are handled. Up and Down stop at the ends of the list. A return of
// true swallows the key; any other key returns false, so the box still edits.
bool CodeLookup::eventFilter(QObject* watched, QEvent* event) {
  if (watched != gpcode_ || event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
  const int row = gplist_->currentRow();
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Down:
      if (row + 1 < gplist_->count()) gplist_->setCurrentRow(row + 1);
      return true;
    case Qt::Key_Up:
      if (row > 0) gplist_->setCurrentRow(row - 1);
      return true;
    case Qt::Key_Escape:
      Close();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Choose();
      return true;
    default:
      return false;
  }
}

}  // namespace tessaly
