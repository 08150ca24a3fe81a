#pragma once
// THintWin: the floating information panel of the chart control, a small
// grey tool window that stays on top and shows the quote of the bar under
// the cursor in its text box Memo1. The control owns it (its Qt parent) and
// fills it on every paint while it is shown.
//
// It is shown without taking the focus, so the chart keeps the keys while
// the panel follows the cursor. Closing it only hides it; pressing anywhere
// on it and dragging moves it.
#include <QPoint>
#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace tessaly {

class THintWin : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 175;
  static constexpr int kHeight = 230;

  explicit THintWin(QWidget* parent);

  // Memo1's text; unchanged text is not set again (the panel is refreshed
  // on every paint of the chart, a mouse move included).
  void SetText(const QString& text);
  QString Text() const;

  QPlainTextEdit* Memo1 = nullptr;
  bool BZ = false;     // the panel is shown
  int hh = 0;          // text height of "国"
  bool First = true;   // not yet placed

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The press point relative to the panel's top-left while a drag runs;
  // null otherwise.
  QPoint dragOffset_;
  bool dragging_ = false;
};

}  // namespace tessaly
