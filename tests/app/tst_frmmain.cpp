// The trainer's main window on a program folder made as a first start makes
// it (the shipped sample data), driven by its keys and buttons as a trainee
// would: every result is compared with what the session and the journal
// hold, so the window is shown to forward input and show the session's
// state, not to compute anything of its own.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/codelookup.h"
#include "app/frmmain.h"
#include "app/tradingpage.h"
#include "base/cformat.h"
#include "base/firstrun.h"
#include "base/prompter.h"
#include "chart/chartwindow.h"
#include "chart/tgp.h"
#include "session/settings.h"
#include "tests/app/appfixture.h"
#include "trading/journal.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::Child;
constexpr const char* kUser = "vxqtrainee";

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // A first-started program folder whose user trains 000001 on daily data.
  void Prepare(int trainingMode, const std::string& playInterval = "10") {
    folder_ = std::make_unique<testing::TempDir>();
    std::string error;
    QVERIFY2(InitProgramFolder(home(), ShippedDataDir(), &error), error.c_str());
    Journal journal(home() / "log.mt3");
    QVERIFY(journal.CreateIfMissing());
    QVERIFY(journal.EnsureUserJournal(kUser));
    Settings s;
    s.code = "000001";
    s.basePeriod = 1;
    s.trainingMode = trainingMode;
    s.playInterval = playInterval;
    QVERIFY2(SaveSettings(SettingsPath(home()), kUser, s, &error), error.c_str());
  }
  fs::path home() const { return folder_->path(); }

  std::unique_ptr<TfrmMain> Open() {
    auto window = std::make_unique<TfrmMain>(home(), kUser, prompter_);
    window->resize(1024, 700);
    if (!window->Start()) qFatal("the session did not start");
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qFatal("the window did not become active");
    return window;
  }

  static void PressNext(TfrmMain& window) { QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier); }

  // The chart's newest bar is the session's newest shown bar.
  static void CheckChart(TfrmMain& window) {
    const ShownBars& bars = window.session().shown();
    QVERIFY(bars.size() > 0);
    ChartWindow& k = *window.chart()->K_Main;
    QCOMPARE(k.GetLast("open"), bars.open.back());
    QCOMPARE(k.GetLast("high"), bars.high.back());
    QCOMPARE(k.GetLast("low"), bars.low.back());
    QCOMPARE(k.GetLast("close"), bars.close.back());
  }

  std::vector<TradelogRow> Trades() {
    Journal journal(home() / "log.mt3");
    std::vector<TradelogRow> rows;
    if (!journal.ListTrades(kUser, &rows)) qFatal("%s", journal.error().c_str());
    return rows;
  }

  int Pictures() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(home() / "log")) n += e.path().extension() == ".jpg";
    return n;
  }

  std::unique_ptr<testing::TempDir> folder_;
  RecordingPrompter prompter_;

 private slots:
  void init() { prompter_.clear(); }

  // "二踢脚": the whole bar, the next bar's open alone, that bar whole; a buy
  // after the second press executes at the open the trainee sees, shows the
  // position on the page and lands in the journal with its picture.
  void twoStagePressesAndABuyAtTheOpen() {
    Prepare(0);
    auto window = Open();
    TrainingSession& t = window->session();
    QCOMPARE(t.code(), std::string("000001"));
    QVERIFY(t.loaded());
    QCOMPARE(t.revealPhase(), 0);
    const size_t loaded = t.shown().size();

    PressNext(*window);
    QCOMPARE(t.revealPhase(), 1);
    QCOMPARE(t.shown().size(), loaded);
    CheckChart(*window);

    PressNext(*window);
    QCOMPARE(t.revealPhase(), 0);
    QCOMPARE(t.shown().size(), loaded + 1);
    const double open = t.shown().open.back();
    QCOMPARE(t.shown().high.back(), open);
    QCOMPARE(t.shown().low.back(), open);
    QCOMPARE(t.shown().close.back(), open);
    CheckChart(*window);

    TradingPage* page = window->tradingPage();
    testing::Type(page->quantityBox(), "100");
    QTest::mouseClick(Child<QPushButton>(page, "Button1"), Qt::LeftButton);
    const std::vector<TradelogRow> rows = Trades();
    QCOMPARE(rows.size(), size_t{1});
    QCOMPARE(rows[0].sPrice, CFormat("%.4f", open));
    QCOMPARE(rows[0].sQuantity, std::string("100"));
    QCOMPARE(Child<QLineEdit>(page, "edtccsl")->text(), QString("100.0000"));
    QCOMPARE(Child<QLineEdit>(page, "edtcbj")->text().toDouble(), t.account().ddccj);
    QCOMPARE(Child<QLineEdit>(page, "edtkyzj")->text(), QString::fromStdString(CFormat("%.4f", t.account().Fkyzj)));
    QCOMPARE(Pictures(), 1);
    // The trade's mark on the price window, at the average price.
    const auto& lines = window->chart()->K_Main->FLine;
    QCOMPARE(lines.size(), size_t{1});
    QCOMPARE(int{lines[0]->FType}, 50);
    QCOMPARE(lines[0]->FString, std::string("多100.0000"));
    QCOMPARE(lines[0]->FYY[0], static_cast<float>(t.account().ddccj));

    PressNext(*window);
    QCOMPARE(t.revealPhase(), 1);
    QCOMPARE(t.shown().size(), loaded + 1);
    QCOMPARE(t.shown().open.back(), open);
    CheckChart(*window);
  }

  // "收盘价": every press reveals one whole bar more.
  void closeModeRevealsOneWholeBarPerPress() {
    Prepare(1);
    auto window = Open();
    TrainingSession& t = window->session();
    const size_t loaded = t.shown().size();
    for (size_t press = 1; press <= 3; ++press) {
      PressNext(*window);
      QCOMPARE(t.shown().size(), loaded + press);
      CheckChart(*window);
    }
    QCOMPARE(Child<QPushButton>(window.get(), "btnNext")->text(), QString("下一K线&N"));
  }

  // A digit opens the lookup with it; Enter loads the selected instrument
  // afresh. A letter lists by search key. Esc closes without a choice.
  void codeLookupLoadsTheChosenInstrument() {
    Prepare(1);
    auto window = Open();
    CodeLookup* lookup = window->codeLookup();
    QTest::keyClick(window.get(), Qt::Key_0);
    QVERIFY(lookup->isVisible());
    QCOMPARE(lookup->box()->text(), QString("0"));
    QVERIFY(lookup->list()->count() > 0);
    QCOMPARE(lookup->list()->currentRow(), 0);
    QVERIFY(lookup->list()->currentItem()->data(Qt::UserRole).toString().endsWith("=4"));
    QTest::keyClicks(lookup->box(), "00001");
    QCOMPARE(lookup->list()->count(), 1);
    QVERIFY(lookup->list()->currentItem()->data(Qt::UserRole).toString().startsWith("000001="));
    QTest::keyClick(lookup->box(), Qt::Key_Return);
    QVERIFY(!lookup->isVisible());
    // A fresh load reveals the start count beyond the start row (fewer near
    // the file's end).
    const TrainingSession& t = window->session();
    QCOMPARE(t.code(), std::string("000001"));
    const int start = t.stock().startrow, last = t.stock().lastrow();
    QCOMPARE(last - start, std::min(300, t.stock().fcount - 1 - start));
    CheckChart(*window);

    QTest::keyClick(window.get(), Qt::Key_P);
    QVERIFY(lookup->isVisible());
    QCOMPARE(lookup->box()->text(), QString("P"));
    QCOMPARE(lookup->list()->count(), 1);
    QVERIFY(lookup->list()->item(0)->data(Qt::UserRole).toString().startsWith("PAYH="));
    QTest::keyClick(lookup->box(), Qt::Key_Escape);
    QVERIFY(!lookup->isVisible());
    QCOMPARE(t.stock().startrow, start);
    QCOMPARE(t.stock().lastrow(), last);
  }

  // A buys the order box's quantity and D closes the long position, each
  // journalled; the lookup opens after them as after any letter.
  void keyboardTrading() {
    Prepare(1);
    auto window = Open();
    const TrainingSession& t = window->session();
    PressNext(*window);
    window->tradingPage()->quantityBox()->setText("100");
    QTest::keyClick(window.get(), Qt::Key_A);
    QCOMPARE(t.account().ddcc, 100.0);
    QCOMPARE(window->codeLookup()->box()->text(), QString("A"));
    QTest::keyClick(window->codeLookup()->box(), Qt::Key_Escape);
    PressNext(*window);
    QTest::keyClick(window.get(), Qt::Key_D);
    QCOMPARE(t.account().ddcc, 0.0);
    const std::vector<TradelogRow> rows = Trades();
    QCOMPARE(rows.size(), size_t{2});
    QCOMPARE(rows[1].sQuantity, std::string("100"));
    QCOMPARE(Pictures(), 2);
  }

  // "播放" steps on every tick of the interval until "暂停"; a period button
  // shows the same revealed bars folded into that period.
  void autoPlayAndPeriods() {
    Prepare(1, "1");
    auto window = Open();
    const TrainingSession& t = window->session();
    QPushButton* play = Child<QPushButton>(window.get(), "btnplay");
    const int last = t.stock().lastrow();
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->text(), QString("暂停"));
    QTRY_VERIFY(t.stock().lastrow() >= last + 2);
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->text(), QString("播放"));
    const int stopped = t.stock().lastrow();
    QTest::qWait(300);
    QCOMPARE(t.stock().lastrow(), stopped);

    for (QPushButton* button : window->findChildren<QPushButton*>()) {
      if (button->text() == "周线") QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(t.chartPeriod(), TWeekStyle::wsWeek);
    CheckChart(*window);
    PressNext(*window);
    QVERIFY(t.stock().lastrow() > stopped);
    CheckChart(*window);
  }

  // A new window on the same folder and user resumes the window, the funds,
  // the position and the journal exactly.
  void restartResumes() {
    Prepare(1);
    auto window = Open();
    PressNext(*window);
    testing::Type(window->tradingPage()->quantityBox(), "200");
    QTest::mouseClick(Child<QPushButton>(window->tradingPage(), "Button1"), Qt::LeftButton);
    PressNext(*window);
    PressNext(*window);
    const TrainingSession& t = window->session();
    const int start = t.stock().startrow, last = t.stock().lastrow();
    const double funds = t.account().Fkyzj;
    const QString panelFunds = Child<QLineEdit>(window->tradingPage(), "edtkyzj")->text();
    window.reset();

    auto again = Open();
    const TrainingSession& r = again->session();
    QCOMPARE(r.stock().startrow, start);
    QCOMPARE(r.stock().lastrow(), last);
    QCOMPARE(r.account().Fkyzj, funds);
    QCOMPARE(r.account().ddcc, 200.0);
    QCOMPARE(Child<QLineEdit>(again->tradingPage(), "edtkyzj")->text(), panelFunds);
    QCOMPARE(Trades().size(), size_t{1});
    CheckChart(*again);
  }
};

}  // namespace
}  // namespace tessaly

QTEST_MAIN(tessaly::MainWindowTest)
#include "tst_frmmain.moc"
