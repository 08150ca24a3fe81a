// TfrmMain's handlers: each forwards to the session and shows the result.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "app/codelookup.h"
#include "app/frmmain.h"
#include "app/tradingpage.h"
#include "base/prompter.h"
#include "chart/tgp.h"

namespace tessaly {

// Play stops whenever the session says so, even on the step that finds no more data. At the end of
// data the chart is left as it was.
void TfrmMain::Next() {
  const StepOutcome outcome = session_->StepForward();
  if (outcome.stopAutoPlay) StopPlay();
  if (!outcome.endOfData) Refresh();
}

void TfrmMain::TogglePlay() {
  if (tmrautorun_->isActive()) {
    StopPlay();
    return;
  }
  // Tenths of a second; a box that does not read as a positive number plays
  // at the shortest interval rather than not at all.
  bool ok = false;
  const int tenths = QString::fromStdString(session_->settings().playInterval).toInt(&ok);
  // For example, a setting of 5 gives a 500 ms tick, while 0, -3 or non-numeric text gives 100 ms.
  tmrautorun_->start(100 * (ok && tenths > 0 ? tenths : 1));
  btnplay_->setText("暂停");
}

void TfrmMain::StopPlay() {
  tmrautorun_->stop();
  btnplay_->setText("播放");
}

void TfrmMain::ForwardOrderBoxes() {
  session_->SetQuantityText(page_->quantityBox()->text().toStdString());
  session_->SetStopText(page_->stopBox()->text().toStdString());
  session_->SetTargetText(page_->targetBox()->text().toStdString());
}

// The boxes go to the session first so the trade uses what the user typed. Refresh then writes
// back the session's own texts.
void TfrmMain::Buy() {
  ForwardOrderBoxes();
  session_->Buy();
  Refresh();
}

void TfrmMain::Sell() {
  ForwardOrderBoxes();
  session_->Sell();
  Refresh();
}

// Only a completed load halts auto-play; any other result still refreshes the view.
void TfrmMain::ShowLoad(LoadResult result) {
  if (result == LoadResult::kLoaded) StopPlay();
  Refresh();
}

void TfrmMain::RandomTraining() { ShowLoad(session_->RandomTraining()); }

void TfrmMain::ChooseItem(const QString& item) {
  std::string code;
  if (!ChooseCodeItem(codes_, item.toStdString(), &code)) return;
  ShowLoad(session_->ChooseInstrument(code));
  chart_->setFocus();
}

void TfrmMain::ChoosePeriod(TWeekStyle period, int count) {
  if (session_->ShowPeriod(period, count)) Refresh();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Play stops before the question, so the timer cannot step the replay while the confirmation
  // waits.
  StopPlay();
  if (session_->ConfirmClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is masked so number-pad digits count as plain keys. Shift does not disqualify
  // a key.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const QString text = event->text();
  const bool plain = !(mods & (Qt::AltModifier | Qt::ControlModifier));
  if (!plain || text.size() != 1 || !text[0].isLetterOrNumber() || text[0].unicode() > 127) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  // Upper-casing makes a and A the same trading key.
  const char key = static_cast<char>(text[0].toUpper().unicode());
  if (key == 'A' || key == 'D' || key == 'S') {
    ForwardOrderBoxes();
    if (session_->TradeKey(key)) Refresh();
  }
  // The lookup opens for every digit and letter, trading keys included.
  lookup_->move(std::max(0, chart_->mapTo(centralWidget(), chart_->rect().bottomRight()).x() - lookup_->width()),
                std::max(0, chart_->mapTo(centralWidget(), chart_->rect().bottomRight()).y() - lookup_->height()));
  // The box has just been placed at the chart's bottom-right corner in the central widget's
  // coordinates, clamped so it never starts left of or above the origin.
  lookup_->Open(text);
}

}  // namespace tessaly
