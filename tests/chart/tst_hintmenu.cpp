// The information panel and the popup menu: the panel's text line by line
// (K-line and time-share, with and without the date, the share and
// split/dividend lines), the value texts of the price window, where the
// panel appears and when, the menu's items run by caption, the windows its
// commands act on, its check states and its pixels.
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>

#include "base/emptyvalue.h"
#include "base/prompter.h"
#include "chart/chartmenu.h"
#include "chart/chartmenustyle.h"
#include "chart/dialogrunner.h"
#include "chart/hinttext.h"
#include "chart/hintwin.h"
#include "chart/tgp.h"
#include "formula/barfeed.h"
#include "tests/chart/chartfixture.h"
#include "tests/support/tempdir.h"

using namespace tessaly;
using namespace tessaly::testing;

// Registers HintOptions with the meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(tessaly::HintOptions)

namespace {

// Four days. 2024-01-05 was a Friday, 2024-01-06 a Saturday; the last bar
// carries a time and a low of 0 (no amplitude can be taken from it).
Bars FourBars() {
  Bars b;
  b.date = {20240103, 20240104, 20240105, 20240106};
  b.time = {0, 0, 0, 1430};
  b.open = {10, 10.5, 10.8, 11};
  b.high = {11, 11, 11.2, 11.5};
  b.low = {9, 10, 10.6, 0};
  b.close = {10.5, 10.8, 11, 11.2};
  // The K-line panel divides vol by 100 and shows amount in 万 by dividing by 10000: bar 2's 900
  // and 9900 show as 9 and 0.99万, bar 3's 250000 and 3000000 as 2500 and 300.00万.
  b.vol = {1000, 1200, 900, 250000};
  b.amount = {10500, 12960, 9900, 3000000};
  return b;
}

// The K-line lines of bar 2 after the date.
const char* const kBar2Quote =
    " 　开盘:10.8000\n　 最高:11.2000\n 　最低:10.6000\n 　收盘:11.0000\n"
    " 成交量:9\n 成交额:0.99万\n　 涨跌:1.8519%\n　 振幅:5.66%\n";

// Three points of a time-share day; the amounts (in hundreds of yuan) take
// each of the three forms.
void FeedTimeShare(ChartWindow& w, int points) {
  // Point i gets time 930 + i and cycles through the three closes, volumes and amounts by i % 3;
  // the series are cleared first, so a second feed replaces rather than extends.
  std::vector<double> time, close, vol, amount;
  // As shown in the panel: 2500000 becomes 2.50亿, 12345 becomes 123.45万 and 50 a plain 5000.
  const double closes[] = {10, 10.1, 9.9}, vols[] = {100, 51, 1}, amounts[] = {2500000, 12345, 50};
  for (int i = 0; i < points; ++i) {
    time.push_back(930 + i);
    close.push_back(closes[i % 3]);
    vol.push_back(vols[i % 3]);
    amount.push_back(amounts[i % 3]);
  }
  w.ClearSeries();
  w.AddAll("time", time.data(), points);
  w.AddAll("close", close.data(), points);
  w.AddAll("vol", vol.data(), points);
  w.AddAll("amount", amount.data(), points);
}

struct Chart {
  // The prompter is set on the chart so the menu's messages are recorded; 200 wave bars give every
  // window data before each test changes it.
  Chart() {
    gp.SetProgramFolder(home.path());
    gp.SetPrompter(&prompter);
    gp.resize(800, 600);
    gp.ApplyFormValues();
    FeedChart(gp, WaveBars(200));
  }
  // Clears the dialog runner so one test's scripted dialogs, which may hold references to its
  // locals, do not outlive it.
  ~Chart() { SetDialogRunner({}); }

  TempDir home;
  RecordingPrompter prompter;
  TGP gp;
};

QStringList Captions(const QMenu* menu) {
  QStringList out;
  // Separators become "-" so the joined captions show where the menu is divided.
  for (const QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : ChartMenu::Caption(a));
  return out;
}

// Converted to RGB32 so pixel comparisons ignore alpha.
QImage Grab(QMenu* menu) { return menu->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The leftmost and rightmost columns of row band r holding dark ink (text).
std::pair<int, int> InkColumns(const QImage& img, const QRect& r) {
  // Columns are scanned left to right and each stops at its first pixel with HSV value below 110;
  // lo is the first such column and hi the last, and both stay -1 when the band has no dark pixel.
  int lo = -1, hi = -1;
  for (int x = r.left(); x <= r.right(); ++x) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      if (QColor(img.pixel(x, y)).value() < 110) {
        if (lo < 0) lo = x;
        hi = x;
        break;
      }
    }
  }
  return {lo, hi};
}

}  // namespace

class TestHintMenu : public QObject {
  Q_OBJECT

 private slots:
  void panelText_data();
  void panelText();
  void timeShareClock_data();
  void timeShareClock();
  void curValueInfDerivesTheTimeShareTime();
  void valueTexts();
  void panelFollowsTheCursorSwitch();
  void panelPlacedOnceAndDragged();
  void panelShowsTheCursorBar();
  void callMenuRunsItems_data();
  void callMenuRunsItems();
  void windowCommandsActOnTheWindowOfTheMenu();
  void restoreDefaultIndicator();
  void colourDialogs();
  void contactMessage();
  void menuOrderAndLimit();
  void checkStatesWhenOpening();
  void menuPixels();
};

void TestHintMenu::panelText_data() {
  QTest::addColumn<bool>("timeShare");
  QTest::addColumn<int>("bar");
  QTest::addColumn<HintOptions>("options");
  QTest::addColumn<QString>("expected");

  // Bar 2 against bar 1's close: (11 − 10.8) / 10.8 = 1.8519%; its 振幅 is (11.2 − 10.6) / 10.6 =
  // 5.66%, taken against the low.
  const QString quote2 = QString::fromUtf8(kBar2Quote);
  HintOptions o;
  // The default options show the date line with the weekday, 五 for 2024-01-05, ahead of the quote.
  QTest::addRow("daily with the date") << false << 2 << o << "　 日期:2024/01/05/五\n" + quote2;
  o.showCode = false;
  QTest::addRow("daily without the date") << false << 2 << o << quote2;
  // clockLine adds nothing on a bar whose time is 0.
  o.clockLine = true;
  QTest::addRow("no date, no time either") << false << 2 << o << quote2;
  // Bar 3 carries time 1430, shown as " 14:30"; its change is (11.2 − 11.0) / 11.0 = 1.8182%
  // against bar 2's close, and its low of 0 leaves out the 振幅 line.
  o.showCode = true;
  // Low 0: no amplitude; the change needs a bar two before.
  QTest::addRow("minute period: the time line")
      << false << 3 << o
      << QStringLiteral("　 日期:2024/01/06/六\n 　时间: 14:30\n"
                        " 　开盘:11.0000\n　 最高:11.5000\n 　最低:0.0000\n 　收盘:11.2000\n"
                        " 成交量:2500\n 成交额:300.00万\n　 涨跌:1.8182%\n");
  o = HintOptions();
  // With cursorValue set a 数值 line follows the date. Bar 1 has no 涨跌 line although bar 0 exists;
  // its 振幅 is (11 − 10) / 10 = 10.00%.
  o.cursorValue = 10.25;
  QTest::addRow("cursor value; bar 1 shows no change")
      << false << 1 << o
      << QStringLiteral("　 日期:2024/01/04/四\n 　数值:10.2500\n"
                        " 　开盘:10.5000\n　 最高:11.0000\n 　最低:10.0000\n 　收盘:10.8000\n"
                        " 成交量:12\n 成交额:1.30万\n　 振幅:10.00%\n");

  // Static so the pointer kept in the options stays valid when the row's data is read later in
  // panelText.
  static TStockZu zu;
  zu.Day1 = 20100101;
  // LTG 12345 shows as 1.23亿. Turnover is vol over LTG × 10000: bar 2 gives 900 / 123450000 =
  // 0.0007%, shown 0.00%, and bar 3 gives 250000 / 123450000 = 0.2025%, shown 0.20%.
  zu.LTG = 12345;
  o = HintOptions();
  o.showCode = false;
  o.zu = &zu;
  QTest::addRow("turnover and tradable shares") << false << 2 << o << quote2 + " 换手率:0.00%\n 流通股:1.23亿\n";
  QTest::addRow("turnover of a big volume")
      << false << 3 << o
      << QStringLiteral(" 　开盘:11.0000\n　 最高:11.5000\n 　最低:0.0000\n 　收盘:11.2000\n"
                        " 成交量:2500\n 成交额:300.00万\n　 涨跌:1.8182%\n 换手率:0.20%\n 流通股:1.23亿\n");
  static TStockZu noShares;
  noShares.Day1 = 20100101;
  o.zu = &noShares;
  // With LTG left at zero the 流通股 line still shows 0.00亿 but no turnover line is given.
  QTest::addRow("no tradable shares: no turnover") << false << 2 << o << quote2 + " 流通股:0.00亿\n";
  static TStockZu noDay;
  noDay.LTG = 12345;
  o.zu = &noDay;
  // Without Day1 the share lines are left out altogether.
  QTest::addRow("share record without Day1") << false << 2 << o << quote2;

  // Only records on the bar's own date show: the 20240104 one belongs to bar 1, and of the two on
  // 20240105 the first wins, its values shown as 2.00元, 5.50元 配股价, 3.00股 送 and 1.00股 配.
  static const TStockQuanList quan = {
      {1, 20240104, 1.5f, 0, 0, 0},
      {1, 20240105, 2, 5.5f, 3, 1},
      {1, 20240105, 9, 0, 0, 0},  // only the first record of a date counts
  };
  o = HintOptions();
  o.showCode = false;
  o.quan = &quan;
  QTest::addRow("split and dividend of the bar's date")
      << false << 2 << o
      << quote2 + " 10股送:2.00元\n 10股送:3.00股\n 配股价:5.50元\n 10股配:1.00股\n";
  // A record with Mode 0 ends the scan, so the 20240105 record after it never shows.
  static const TStockQuanList ended = {{1, 20240101, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 20240105, 2, 0, 0, 0}};
  o.quan = &ended;
  QTest::addRow("the list ends at Mode 0") << false << 2 << o << quote2;

  o = HintOptions();
  // Indices outside 0 to 3 give an empty text.
  QTest::addRow("past the last bar") << false << 4 << o << QString();
  QTest::addRow("before the first bar") << false << -1 << o << QString();

  o = HintOptions();
  o.timeShare = true;
  o.prevClose = 10;
  // Against prevClose 10 the three closes give 0.00%, 1.00% and -1.00%; the volume shows
  // undivided, unlike in the K-line panel.
  QTest::addRow("time-share: amount in 亿")
      << true << 0 << o << QStringLiteral(" 　时间:09:30\n 　价位:10.0000\n　 涨跌:0.00%\n 成交量:100\n 成交额:2.50亿\n");
  QTest::addRow("time-share: amount in 万")
      << true << 1 << o << QStringLiteral(" 　时间:09:31\n 　价位:10.1000\n　 涨跌:1.00%\n 成交量:51\n 成交额:123.45万\n");
  QTest::addRow("time-share: small amount")
      << true << 2 << o << QStringLiteral(" 　时间:09:32\n 　价位:9.9000\n　 涨跌:-1.00%\n 成交量:1\n 成交额:5000\n");
  // With kEmptyValue as previous close the 涨跌 line is dropped.
  o.prevClose = kEmptyValue;
  o.showCode = false;  // the time-share panel has no date to hide
  QTest::addRow("time-share without a previous close")
      << true << 1 << o << QStringLiteral(" 　时间:09:31\n 　价位:10.1000\n 成交量:51\n 成交额:123.45万\n");
}

void TestHintMenu::panelText() {
  QFETCH(bool, timeShare);
  QFETCH(int, bar);
  QFETCH(HintOptions, options);
  QFETCH(QString, expected);
  ChartWindow w;
  if (timeShare) {
    FeedTimeShare(w, 3);
  } else {
    Feed(w, FourBars());
  }
  // HintText works on a bare window without a chart, so these texts depend on the window's series
  // and the options alone.
  QCOMPARE(QString::fromStdString(HintText(w, bar, options)), expected);
}

void TestHintMenu::timeShareClock_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("clock");
  // Index 0 is 9:30 and each point adds a minute up to 120 at 11:30; from 121 the clock resumes at
  // 13:01, so 180 is 14:00 and 240 is 15:00.
  QTest::addRow("first point") << 0 << 930;
  QTest::addRow("ten o'clock") << 30 << 1000;
  QTest::addRow("last of the morning") << 120 << 1130;
  QTest::addRow("first of the afternoon") << 121 << 1301;
  QTest::addRow("two o'clock") << 180 << 1400;
  QTest::addRow("close") << 240 << 1500;
}

void TestHintMenu::timeShareClock() {
  QFETCH(int, index);
  QFETCH(int, clock);
  QCOMPARE(TimeShareClock(index), clock);
}

void TestHintMenu::curValueInfDerivesTheTimeShareTime() {
  Chart c;
  // 125 points reach into the afternoon; point 121 has its own time 930 + 121 = 1051 but shows
  // 13:01.
  FeedTimeShare(*c.gp.FS_Main, 125);
  c.gp.SetPrevClose(10);
  c.gp.SetShowFs(true);
  // The point's own time (930 + index) is not what the text shows.
  QCOMPARE(QString::fromStdString(c.gp.GetCurValueInf(121)),
           QStringLiteral(" 　时间:13:01\n 　价位:10.100\n　 涨跌:1.00%\n 成交量:51\n 成交额:123.45万\n"));
  // Index 125 is one past the last point, so the text is empty.
  QCOMPARE(QString::fromStdString(c.gp.GetCurValueInf(125)), QString());

  c.gp.SetShowFs(false);
  FeedChart(c.gp, FourBars());
  HintOptions o;
  o.cursorValue = c.gp.K_Main->FCurValue;
  // In K-line mode GetCurValueInf equals HintText over K_Main with the window's FCurValue as the
  // cursor value.
  QCOMPARE(c.gp.GetCurValueInf(2), HintText(*c.gp.K_Main, 2, o));
  QVERIFY(c.gp.GetCurValueInf(2).rfind("　 日期:2024/01/05/五\n", 0) == 0);
  c.gp.SetShowCode(false);
  // SetShowCode(false) drops the date line.
  QVERIFY(c.gp.GetCurValueInf(2).find("日期") == std::string::npos);

  // A day fed without its times: the panel takes the point's clock.
  ChartWindow w;
  const double closes[] = {10, 10.5};
  w.AddAll("close", closes, 2);
  HintOptions fs;
  fs.timeShare = true;
  // With only a close series, point 1 shows as 09:31 and its price with four decimals.
  QVERIFY(HintText(w, 1, fs).rfind(" 　时间:09:31\n 　价位:10.5000\n", 0) == 0);
}

void TestHintMenu::valueTexts() {
  Chart c;
  FeedChart(c.gp, FourBars());
  const double x[] = {1.5, kEmptyValue, 2.25, kEmptyValue};
  QVERIFY(c.gp.AddALL("x", x, 4, true));

  // GetCurZbValue gives four decimals and finds the series without regard to case, CLOSE as close.
  QCOMPARE(c.gp.GetCurZbValue("close", 2), std::string("11.0000"));
  QCOMPARE(c.gp.GetCurZbValue("CLOSE", 0), std::string("10.5000"));
  QCOMPARE(c.gp.GetCurZbValue("x", 2), std::string("2.2500"));
  QCOMPARE(c.gp.GetCurZbValue("x", 1), std::string("-"));  // the empty value
  QCOMPARE(c.gp.GetCurZbValue("close", 4), std::string("-"));
  QCOMPARE(c.gp.GetCurZbValue("close", -1), std::string("-"));
  // Past the end, before the start and an unknown name all give "-", as the empty value does.
  QCOMPARE(c.gp.GetCurZbValue("nosuch", 0), std::string("-"));

  // getlastzbvalue reads the last bar with two decimals: the last close 11.2 gives 11.20.
  QCOMPARE(c.gp.getlastzbvalue(0, "close"), std::string("11.20"));
  // The indicator windows read the price window's bars.
  QCOMPARE(c.gp.getlastzbvalue(2, "high"), std::string("11.50"));
  // x is empty on its last bar, so it gives "-".
  QCOMPARE(c.gp.getlastzbvalue(0, "x"), std::string("-"));
  QCOMPARE(c.gp.getlastzbvalue(0, "nosuch"), std::string("-"));
  // Window numbers outside the chart give "-".
  QCOMPARE(c.gp.getlastzbvalue(10, "close"), std::string("-"));
  QCOMPARE(c.gp.getlastzbvalue(-1, "close"), std::string("-"));

  // Window 0 is the time-share price window in the time-share mode.
  FeedTimeShare(*c.gp.FS_Main, 3);
  c.gp.SetShowFs(true);
  // The last time-share close is 9.9, from the third point.
  QCOMPARE(c.gp.getlastzbvalue(0, "close"), std::string("9.90"));
}

void TestHintMenu::panelFollowsTheCursorSwitch() {
  Chart c;
  c.gp.move(100, 80);
  c.gp.show();
  QVERIFY(QTest::qWaitForWindowExposed(&c.gp));
  THintWin& hint = *c.gp.FHint;
  // Hidden at first; in every check here BZ is false exactly when the panel is hidden.
  QVERIFY(!hint.isVisible());
  QVERIFY(!hint.BZ);

  c.gp.SetShowCursor(true);
  QVERIFY(hint.isVisible());
  QVERIFY(hint.BZ);
  QVERIFY(c.gp.ShowCursor());
  // Turning the cursor on gives every window its Cursor flag.
  for (int i = 0; i < TGP::kWindows; ++i) QVERIFY(c.gp.GS[static_cast<size_t>(i)]->Cursor);
  // Shown without taking the keys from the chart.
  QVERIFY(!hint.isActiveWindow());

  c.gp.curx = 300;
  c.gp.cury = 100;
  // Turning it off hides the panel, resets curx and cury to -1 and clears the windows' Cursor
  // flags.
  c.gp.SetShowCursor(false);
  QVERIFY(!hint.isVisible());
  QVERIFY(!hint.BZ);
  QCOMPARE(c.gp.curx, -1);
  QCOMPARE(c.gp.cury, -1);
  QVERIFY(!c.gp.FS_VOL->Cursor);

  // Closing only hides it; the cursor switch shows it again.
  c.gp.SetShowCursor(true);
  // close() hides it and clears BZ; the next SetShowCursor(true) shows it again.
  hint.close();
  QVERIFY(!hint.isVisible());
  QVERIFY(!hint.BZ);
  c.gp.SetShowCursor(true);
  QVERIFY(hint.isVisible());
  c.gp.HintHide();
  QVERIFY(!hint.BZ);
}

void TestHintMenu::panelPlacedOnceAndDragged() {
  Chart c;
  c.gp.move(120, 90);
  c.gp.show();
  QVERIFY(QTest::qWaitForWindowExposed(&c.gp));
  THintWin& hint = *c.gp.FHint;
  // Before its first placement the panel is 175 by 230 and First is set.
  QCOMPARE(hint.size(), QSize(175, 230));
  QVERIFY(hint.First);
  QVERIFY(hint.hh > 0);

  c.gp.ShowInfoPanel(false);
  const QPoint origin = c.gp.mapToGlobal(QPoint(0, 0));
  // The first placement puts it 30 right and two thirds of the top window's height down from the
  // chart's origin, 215 high in K-line mode, and clears First.
  QCOMPARE(hint.pos(), origin + QPoint(30, 2 * c.gp.GSH[0] / 3));
  QCOMPARE(hint.size(), QSize(175, 215));
  QVERIFY(!hint.First);

  // A drag anywhere on the text moves the panel by the drag.
  QWidget* text = hint.Memo1->viewport();
  QVERIFY(QTest::qWaitForWindowExposed(&hint));
  const QPoint start = hint.pos();
  // Pressed at (20, 20) and released at (60, 45), a drag of (40, 25) that the panel follows; QTRY
  // waits for the move.
  QTest::mousePress(text, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  QTest::mouseMove(text, QPoint(60, 45));
  QTest::mouseRelease(text, Qt::LeftButton, Qt::NoModifier, QPoint(60, 45));
  QTRY_COMPARE(hint.pos(), start + QPoint(40, 25));

  // Later it keeps its place and only takes the height of the mode.
  hint.hide();
  c.gp.SetShowFs(true);
  c.gp.ShowInfoPanel(false);
  // From then on the place is kept; in time-share mode only the height changes, to 120.
  QCOMPARE(hint.pos(), start + QPoint(40, 25));
  QCOMPARE(hint.size(), QSize(175, 120));

  // The first time in the time-share mode: right of the left axis, half way
  // down the price window.
  Chart fs;
  fs.gp.move(50, 60);
  fs.gp.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fs.gp));
  fs.gp.SetShowFs(true);
  fs.gp.ShowInfoPanel(false);
  // A fresh chart shown first in time-share mode places the panel 80 right and FSH / 2 + 10 down
  // from its origin.
  QCOMPARE(fs.gp.FHint->pos(), fs.gp.mapToGlobal(QPoint(0, 0)) + QPoint(50 + 30, fs.gp.FSH / 2 + 10));
  QCOMPARE(fs.gp.FHint->size(), QSize(175, 120));
}

void TestHintMenu::panelShowsTheCursorBar() {
  Chart c;
  FeedChart(c.gp, FourBars());
  c.gp.SetShowCursor(true);
  // The keyboard cursor on bar 2.
  c.gp.cury = -2;
  c.gp.curx = 2;
  // ReDraw moves FCurLeft to the keyboard cursor's bar and refreshes the panel text from it.
  c.gp.ReDraw();
  QCOMPARE(c.gp.K_Main->FCurLeft, 2);
  const QString text = c.gp.FHint->Text();
  // The panel shows exactly GetCurValueInf for the cursor bar.
  QCOMPARE(text, QString::fromStdString(c.gp.GetCurValueInf(2)));
  QVERIFY(text.startsWith(QStringLiteral("　 日期:2024/01/05/五\n")));

  c.gp.curx = 1;
  c.gp.ReDraw();
  QVERIFY(c.gp.FHint->Text().startsWith(QStringLiteral("　 日期:2024/01/04/四\n")));
  // Without a cursor the panel keeps the last bar.
  c.gp.curx = c.gp.cury = -1;
  // curx and cury at -1 leave the panel on bar 1, the last one shown.
  c.gp.ReDraw();
  QVERIFY(c.gp.FHint->Text().startsWith(QStringLiteral("　 日期:2024/01/04/四\n")));
  // Hidden, it is not refreshed.
  c.gp.HintHide();
  c.gp.cury = -2;
  c.gp.curx = 3;
  c.gp.ReDraw();
  // Once hidden with HintHide, ReDraw no longer updates the text, even with the cursor on bar 3.
  QVERIFY(c.gp.FHint->Text().startsWith(QStringLiteral("　 日期:2024/01/04/四\n")));
}

void TestHintMenu::callMenuRunsItems_data() {
  using Check = std::function<bool(TGP&)>;
  using Setup = std::function<void(TGP&)>;
  // Each row runs one caption through CallMenu after its setup, then checks the state with its own
  // predicate.
  QTest::addColumn<Setup>("setup");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<Check>("check");
  const Setup none = [](TGP&) {};
  // With no current window, chart-wide items such as 立体图 still work, while 删除窗口 and 高清图像 change
  // nothing.
  const Setup noWindow = [](TGP& gp) { gp.FCurWindow = nullptr; };
  const Setup timeShare = [](TGP& gp) { gp.SetShowFs(true); };

  QTest::addRow("立体图 on") << none << "立体图" << Check([](TGP& gp) { return gp.ShowBar3d(); });
  QTest::addRow("立体图 without a window") << noWindow << "立体图" << Check([](TGP& gp) { return gp.ShowBar3d(); });
  // 立体图 toggles: on from the fresh chart, off when already on.
  QTest::addRow("立体图 off") << Setup([](TGP& gp) { gp.SetShowBar3d(true); }) << "立体图"
                            << Check([](TGP& gp) { return !gp.ShowBar3d(); });
  // Blanks and a tab around the caption are trimmed before the lookup.
  QTest::addRow("美国线, trimmed") << none << "  美国线 \t"
                                 << Check([](TGP& gp) { return gp.K_Main->KStype == TKStyple::ksAmericia; });
  // 普通K线 sets ksBar even from ksClose.
  QTest::addRow("普通K线") << Setup([](TGP& gp) { gp.SetKStyle(TKStyple::ksClose); }) << "普通K线"
                         << Check([](TGP& gp) { return gp.KStyle() == TKStyple::ksBar; });
  QTest::addRow("一个窗口") << none << "一个窗口" << Check([](TGP& gp) { return gp.TechWindows() == 1; });
  QTest::addRow("十个窗口") << none << "十个窗口" << Check([](TGP& gp) { return gp.TechWindows() == 10; });
  // In time-share mode the window-count items leave the count at 3.
  QTest::addRow("窗口个数 not in the time-share mode")
      << timeShare << "五个窗口" << Check([](TGP& gp) { return gp.TechWindows() == 3; });
  // SetCurWin(2) picks the second window; deleting it leaves two.
  QTest::addRow("删除窗口") << Setup([](TGP& gp) { gp.SetCurWin(2); }) << "删除窗口"
                          << Check([](TGP& gp) { return gp.TechWindows() == 2; });
  QTest::addRow("删除窗口 without a window")
      << Setup([](TGP& gp) {
           gp.SetCurWin(2);
           gp.FCurWindow = nullptr;
         })
      << "删除窗口" << Check([](TGP& gp) { return gp.TechWindows() == 3; });
  // 高清图像 sets High only on the current window, GS[1].
  QTest::addRow("高清图像") << Setup([](TGP& gp) { gp.SetCurWin(2); }) << "高清图像"
                          << Check([](TGP& gp) { return gp.GS[1]->High && !gp.GS[0]->High && !gp.GS[2]->High; });
  QTest::addRow("高清图像 without a window")
      << noWindow << "高清图像" << Check([](TGP& gp) { return !gp.GS[0]->High && !gp.GS[1]->High; });
  QTest::addRow("左到右") << none << "左到右" << Check([](TGP& gp) { return gp.FillStyle() == BackStyle::wLeft; });
  QTest::addRow("中间扩散") << none << "中间扩散" << Check([](TGP& gp) { return gp.FillStyle() == BackStyle::wCenter; });
  QTest::addRow("取消背景") << Setup([](TGP& gp) { gp.SetFillStyle(BackStyle::wTop); }) << "取消背景"
                          << Check([](TGP& gp) { return gp.FillStyle() == BackStyle::wNone; });
  QTest::addRow("取消渐变") << Setup([](TGP& gp) { gp.SetFillStyle(BackStyle::wTop); }) << "取消渐变"
                          << Check([](TGP& gp) { return gp.FillStyle() == BackStyle::wNone; });
  QTest::addRow("显示光标") << none << "显示光标" << Check([](TGP& gp) { return gp.ShowCursor() && gp.FHint->BZ; });
  // 显示指标栏 leaves ShowTab false after the call, as 显示上边 and 显示左边 do for theirs, while the other 显示
  // items leave their settings true.
  QTest::addRow("显示指标栏") << none << "显示指标栏" << Check([](TGP& gp) { return !gp.ShowTab(); });
  QTest::addRow("切换分时图") << none << "切换分时图" << Check([](TGP& gp) { return gp.ShowFs(); });
  QTest::addRow("分时全高") << none << "分时全高" << Check([](TGP& gp) { return gp.FsAll(); });
  QTest::addRow("分时全宽") << none << "分时全宽" << Check([](TGP& gp) { return gp.FsFull(); });
  QTest::addRow("显示上边") << none << "显示上边" << Check([](TGP& gp) { return !gp.ShowTop(); });
  QTest::addRow("显示下边") << none << "显示下边" << Check([](TGP& gp) { return gp.ShowBottom(); });
  QTest::addRow("显示右边") << none << "显示右边" << Check([](TGP& gp) { return gp.ShowRight(); });
  QTest::addRow("显示左边") << none << "显示左边" << Check([](TGP& gp) { return !gp.ShowLeft(); });
  // An unknown caption changes nothing, yet CallMenu still returns true, which callMenuRunsItems
  // requires of every row.
  QTest::addRow("no such item") << none << "没有这一项" << Check([](TGP& gp) { return gp.TechWindows() == 3; });
}

void TestHintMenu::callMenuRunsItems() {
  using Check = std::function<bool(TGP&)>;
  using Setup = std::function<void(TGP&)>;
  QFETCH(Setup, setup);
  QFETCH(QString, caption);
  QFETCH(Check, check);
  Chart c;
  setup(c.gp);
  QVERIFY(c.gp.CallMenu(caption.toStdString()));
  QVERIFY(check(c.gp));
}

void TestHintMenu::windowCommandsActOnTheWindowOfTheMenu() {
  Chart c;
  TGP& gp = c.gp;
  // SetCurWin(3) makes the third window current before the menu opens over it.
  gp.SetCurWin(3);
  ChartWindow* third = gp.GS[2].get();
  // The last tab name is an item of the 技术指标 submenu; the third window does not yet hold that
  // indicator's text.
  const std::string name = gp.FTabList.back();
  const std::string before2 = gp.GS[1]->GetProgText();
  QVERIFY(third->GetProgText() != gp.FGsList.GetStr(name));

  // Opened over the third window; the second becomes current before the
  // item is chosen.
  QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(100, 500), gp.mapToGlobal(QPoint(100, 500)));
  QApplication::sendEvent(&gp, &open);
  QTRY_VERIFY(gp.FPM->Root()->isVisible());
  // The current window moves to the second after opening; the item still acts on the third, the
  // window the menu was opened over.
  gp.SetCurWin(2);
  QAction* item = nullptr;
  for (QAction* a : gp.FPM->Find(QStringLiteral("技术指标"))->menu()->actions()) {
    if (ChartMenu::Caption(a) == QString::fromStdString(name)) item = a;
  }
  QVERIFY(item != nullptr);
  gp.FPM->Root()->close();
  item->trigger();
  QCOMPARE(third->GetProgText(), gp.FGsList.GetStr(name));
  QCOMPARE(gp.GS[1]->GetProgText(), before2);
  // CURGS counts from zero: 2 is the third window, current again after the item ran.
  QCOMPARE(gp.CURGS, 2);
  QCOMPARE(gp.CurrentWindow(), third);

  // A window gone from the screen since the menu opened: nothing happens.
  gp.SetTechWindows(2);
  const std::string kept = third->GetProgText();
  gp.FPM->Find(QStringLiteral("恢复默认指标"))->trigger();
  QCOMPARE(third->GetProgText(), kept);
  QCOMPARE(gp.TechWindows(), 2);

  // The menu is not shown with ShowMenu off.
  gp.FPM->Root()->close();
  // With ShowMenu off the context menu event opens nothing.
  gp.SetShowMenu(false);
  QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(100, 100), gp.mapToGlobal(QPoint(100, 100)));
  QApplication::sendEvent(&gp, &again);
  QVERIFY(!gp.FPM->Root()->isVisible());
}

void TestHintMenu::restoreDefaultIndicator() {
  Chart c;
  TGP& gp = c.gp;
  // Windows one to three return to MA, VOL and the fourth tab name.
  const std::vector<std::string> defaults = {"MA", "VOL", gp.FTabList[3]};
  gp.SetTechWindows(4);
  for (int i = 0; i < 3; ++i) {
    ChartWindow* w = gp.GS[static_cast<size_t>(i)].get();
    gp.SetCurWin(i + 1);
    // X:C; replaces the current window's text so each restore has something to undo.
    QVERIFY(gp.SetWFCCurString("X:C;"));
    QVERIFY(gp.CallMenu("恢复默认指标"));
    QCOMPARE(w->GetProgText(), gp.FGsList.GetStr(defaults[static_cast<size_t>(i)]));
  }
  // A tab click may have changed the tab list; the fourth window still
  // returns to the catalogue's second standard indicator.
  gp.FTabList.resize(3);
  gp.SetCurWin(4);
  QVERIFY(gp.SetWFCCurString("X:C;"));
  gp.CallMenu("恢复默认指标");
  std::vector<std::string> standard;
  // GetList(1, ...) fills the standard list; its second entry is the fourth window's default.
  gp.FGsList.GetList(1, &standard);
  QCOMPARE(gp.GS[3]->GetProgText(), gp.FGsList.GetStr(standard[1]));

  gp.SetShowFs(true);
  gp.FCurWindow = gp.FS_VOL.get();
  gp.SetWFCString(-2, "X:C;");
  gp.CallMenu("恢复默认指标");
  // In time-share mode FS_VOL returns to FSVOL.
  QCOMPARE(gp.FS_VOL->GetProgText(), gp.FGsList.GetStr("FSVOL"));
}

void TestHintMenu::colourDialogs() {
  Chart c;
  QColor answer;
  int shown = 0;
  // The runner counts each dialog and rejects while answer is invalid; otherwise it sets the
  // colour and accepts.
  SetDialogRunner([&](QDialog& d) {
    ++shown;
    auto& dialog = dynamic_cast<QColorDialog&>(d);
    if (!answer.isValid()) return static_cast<int>(QDialog::Rejected);
    dialog.setCurrentColor(answer);
    return static_cast<int>(QDialog::Accepted);
  });
  answer = QColor(10, 20, 30);
  c.gp.CallMenu("前景色");
  // 前景色 sets Color() and 背景色 sets FillColor().
  QCOMPARE(c.gp.Color(), RGBColor(10, 20, 30));
  answer = QColor(200, 100, 50);
  c.gp.CallMenu("背景色");
  QCOMPARE(c.gp.FillColor(), RGBColor(200, 100, 50));
  // Cancelled: nothing changes.
  answer = QColor();
  c.gp.CallMenu("前景色");
  c.gp.CallMenu("背景色");
  QCOMPARE(c.gp.Color(), RGBColor(10, 20, 30));
  QCOMPARE(c.gp.FillColor(), RGBColor(200, 100, 50));
  // Four dialogs: two accepted and two cancelled.
  QCOMPARE(shown, 4);
  // The new control colour is what the windows are painted on.
  const QRect second(0, c.gp.GSH[0], c.gp.width(), c.gp.GSH[1]);
  // The second window's rectangle in the cached image: more than half its pixels carry the chosen
  // foreground colour.
  QVERIFY(Count(c.gp.Cache(), second, QColor(10, 20, 30)) > second.width() * second.height() / 2);
}

void TestHintMenu::contactMessage() {
  Chart c;
  // 联系方式 needs no current window and reports one info message.
  c.gp.FCurWindow = nullptr;
  c.gp.CallMenu("联系方式");
  QCOMPARE(c.prompter.entries().size(), size_t{1});
  QCOMPARE(c.prompter.entries()[0].kind, std::string("info"));
  QVERIFY(!c.prompter.entries()[0].text.empty());
  // "显示信息板" does nothing.
  c.gp.CallMenu("显示信息板");
  QVERIFY(!c.gp.FHint->BZ);
  QCOMPARE(c.prompter.entries().size(), size_t{1});
}

void TestHintMenu::menuOrderAndLimit() {
  Chart c;
  TGP& gp = c.gp;
  // An empty caption runs no item; the menu is read as it stands afterwards.
  gp.CallMenu("");
  const QString root = Captions(gp.FPM->Root()).join(QLatin1Char('|'));
  QCOMPARE(root, QStringLiteral("指标用法注释|调整指标参数|修改指标公式|恢复默认指标|加载指标公式|-|"
                                "保存原始数据|加载原始数据|-|保存指标数据|保存EXCEL|保存全部EXCEL|-|"
                                "高清图像|立体图|-|保存指标图像|保存整个图像|保存到粘贴板|-|"
                                "背景渐变|前景色|背景色|取消背景|-|普通K线|美国线|-|"
                                "部分设置|技术指标|窗口个数|删除窗口|-|联系方式"));
  auto sub = [&gp](const char* caption) {
    return Captions(gp.FPM->Find(QString::fromUtf8(caption))->menu()).join(QLatin1Char('|'));
  };
  QCOMPARE(sub("背景渐变"), QStringLiteral("取消渐变|左到右|右到左|上到下|下到上|左上到右下|左下到右上|右上到左下|"
                                        "右下到左上|中间扩散"));
  QCOMPARE(sub("部分设置"), QStringLiteral("显示光标|显示指标栏|显示信息板|切换分时图|分时全高|分时全宽|"
                                        "显示上边|显示下边|显示右边|显示左边"));
  QCOMPARE(sub("窗口个数"), QStringLiteral("一个窗口|两个窗口|三个窗口|四个窗口|五个窗口|六个窗口|七个窗口|"
                                        "八个窗口|九个窗口|十个窗口"));
  QStringList indicators;
  // The 技术指标 submenu lists the tab names from index 3 on.
  for (size_t k = 3; k < gp.FTabList.size(); ++k) indicators << QString::fromStdString(gp.FTabList[k]);
  QCOMPARE(sub("技术指标"), indicators.join(QLatin1Char('|')));
  const QAction* alt0 = gp.FPM->Find(QStringLiteral("十个窗口"));
  // The tenth window count shows the shortcut Alt+0 after a tab.
  QVERIFY(alt0->text().endsWith(QStringLiteral("\tAlt+0")));

  // The items in creation order: the submenu entries before their items.
  const auto& items = gp.FPM->Items();
  // Items() lists each submenu entry right before its own items: 背景渐变 at 15, its first item 取消渐变
  // at 16.
  QCOMPARE(ChartMenu::Caption(items[15]), QStringLiteral("背景渐变"));
  QCOMPARE(ChartMenu::Caption(items[16]), QStringLiteral("取消渐变"));
  QCOMPARE(ChartMenu::Caption(items.back()), QStringLiteral("联系方式"));

  // A tab list longer than the item table: the indicators take what the
  // fixed items leave of the 401, so every command stays.
  gp.FTabList.resize(3);
  // 500 extra names push past the item table; Items() stops at kMaxItems yet 联系方式, the last fixed
  // item, still runs and reports.
  for (int i = 0; i < 500; ++i) gp.FTabList.push_back("T" + std::to_string(i) + "&Z");
  gp.CallMenu("联系方式");
  QCOMPARE(gp.FPM->Items().size(), size_t{ChartMenu::kMaxItems});
  QCOMPARE(c.prompter.entries().size(), size_t{1});
  // room indicators fit: T0 through T(room − 1) are found, T(room) is not, and the submenu's room
  // − 1 separators join room captions.
  const int room = ChartMenu::kMaxItems - 56;
  QVERIFY(gp.FPM->Find(QStringLiteral("T0&Z")) != nullptr);
  QVERIFY(gp.FPM->Find(QStringLiteral("T%1&Z").arg(room - 1)) != nullptr);
  QVERIFY(gp.FPM->Find(QStringLiteral("T%1&Z").arg(room)) == nullptr);
  QCOMPARE(sub("技术指标").count(QLatin1Char('|')), room - 1);
}

void TestHintMenu::checkStatesWhenOpening() {
  struct Row {
    const char* name;
    bool high, bar3d;
    TKStyple style;
  };
  // Each row sets High on the current window, the 3D switch and the K-line style, then opens the
  // menu from the keyboard; ksClose checks neither style item.
  const Row rows[] = {
      {"plain", false, false, TKStyple::ksBar},
      {"high, 3d, american", true, true, TKStyple::ksAmericia},
      {"close line: neither style", false, true, TKStyple::ksClose},
  };
  for (const Row& row : rows) {
    Chart c;
    TGP& gp = c.gp;
    gp.SetCurWin(2);
    gp.GS[1]->High = row.high;
    gp.SetShowBar3d(row.bar3d);
    gp.SetKStyle(row.style);
    QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(50, 50), gp.mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(&gp, &open);
    // The check marks follow the state at the moment the menu opens.
    QVERIFY2(gp.FPM->Root()->isVisible(), row.name);
    auto checked = [&gp](const char* caption) { return gp.FPM->Find(QString::fromUtf8(caption))->isChecked(); };
    QVERIFY2(checked("高清图像") == row.high, row.name);
    QVERIFY2(checked("立体图") == row.bar3d, row.name);
    QVERIFY2(checked("普通K线") == (row.style == TKStyple::ksBar), row.name);
    QVERIFY2(checked("美国线") == (row.style == TKStyple::ksAmericia), row.name);
    gp.FPM->Root()->close();
  }
}

void TestHintMenu::menuPixels() {
  Chart c;
  TGP& gp = c.gp;
  gp.SetShowBar3d(true);
  QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(50, 50), gp.mapToGlobal(QPoint(50, 50)));
  QApplication::sendEvent(&gp, &open);
  QMenu* menu = gp.FPM->Root();
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  const int band = ChartMenuStyle::kBand;
  const QColor face = ChartMenuStyle::kButtonFace;

  // 美国线 serves as the plain item, neither checked nor highlighted yet; 立体图 is checked because the
  // 3D switch is on.
  const QRect plain = menu->actionGeometry(gp.FPM->Find(QStringLiteral("美国线")));
  const QRect ticked = menu->actionGeometry(gp.FPM->Find(QStringLiteral("立体图")));
  QImage img = Grab(menu);
  // The band and the body of an item that is neither checked nor chosen.
  QCOMPARE(Count(img, QRect(plain.left(), plain.top(), band, plain.height()), face), band * plain.height());
  QCOMPARE(Count(img, QRect(plain.left() + band, plain.top(), 4, plain.height()), Qt::white), 4 * plain.height());
  QCOMPARE(Count(img, QRect(plain.left(), plain.top(), band, plain.height()), QColor(255, 0, 0)), 0);
  // The red tick lies in the band of the checked item.
  QVERIFY(Count(img, QRect(ticked.left(), ticked.top(), band, ticked.height()), QColor(255, 0, 0)) >= 10);
  QCOMPARE(Count(img, ticked.adjusted(band, 0, 0, 0), QColor(255, 0, 0)), 0);

  // The highlighted item: the fill over band and body inside the frame.
  menu->setActiveAction(gp.FPM->Find(QStringLiteral("美国线")));
  img = Grab(menu);
  const QColor fill = ChartMenuStyle::kHighlightFill, frame = ChartMenuStyle::kHighlightFrame;
  // The fill covers both band and body, and a one-pixel frame runs along all four edges.
  QVERIFY(Same(img.pixel(plain.left() + 3, plain.center().y()), fill));
  QVERIFY(Same(img.pixel(plain.left() + band + 3, plain.top() + 2), fill));
  QCOMPARE(Count(img, QRect(plain.left(), plain.top(), plain.width(), 1), frame), plain.width());
  QCOMPARE(Count(img, QRect(plain.left(), plain.bottom(), plain.width(), 1), frame), plain.width());
  QCOMPARE(Count(img, QRect(plain.left(), plain.top(), 1, plain.height()), frame), plain.height());
  QCOMPARE(Count(img, QRect(plain.right(), plain.top(), 1, plain.height()), frame), plain.height());
  // The other items are not highlighted.
  QCOMPARE(Count(img, ticked, fill), 0);

  // Shortcuts are right-aligned: the ink of "Alt+1" ... "Alt+0" ends in the
  // same column, the captions start right of the band.
  QMenu* counts = gp.FPM->Find(QStringLiteral("窗口个数"))->menu();
  // The count submenu pops up right of the root menu so both can be grabbed.
  counts->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
  QVERIFY(QTest::qWaitForWindowExposed(counts));
  const QImage sub = Grab(counts);
  int right = -1;
  for (QAction* a : counts->actions()) {
    const QRect r = counts->actionGeometry(a);
    // Ink is sought inside each item less the band and a margin; captions start 4 to 10 pixels
    // past the band, shortcuts end 12 to 24 before the right edge, each within one column of the
    // previous one.
    const auto [lo, hi] = InkColumns(sub, r.adjusted(band, 2, -1, -2));
    QVERIFY(lo >= r.left() + band + 4 && lo <= r.left() + band + 10);
    QVERIFY(hi <= r.right() - 12 && hi >= r.right() - 24);
    if (right >= 0) QVERIFY(std::abs(hi - right) <= 1);
    right = hi;
  }
  counts->close();
  menu->close();
}

QTEST_MAIN(TestHintMenu)
#include "tst_hintmenu.moc"
