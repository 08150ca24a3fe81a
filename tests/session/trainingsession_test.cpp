// A training session end to end, headless: loads, the forward step in both
// training and step modes, order entry, the automatic exits, account
// initialisation and resume, against quote files and a journal in a fresh
// program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/cformat.h"
#include "base/prompter.h"
#include "session/trainingsession.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using W = TWeekStyle;

struct Bar {
  int date;
  double open, high, low, close;
};

// A daily quote file: date,open,high,low,close,volume,amount. The day
// table stamps its entries with the period key, time 0.
std::string DayFile(const std::vector<Bar>& bars) {
  std::string out;
  for (const Bar& b : bars) {
    char line[160];
    std::snprintf(line, sizeof line, "%d,%g,%g,%g,%g,1000,10000\r\n", b.date, b.open, b.high, b.low, b.close);
    out += line;
  }
  return out;
}

// Daily bars from 2024-01-02 on, each open = high = low = close.
std::string FlatDays(const std::vector<double>& prices) {
  std::vector<Bar> bars;
  for (size_t i = 0; i < prices.size(); ++i)
    bars.push_back({20240102 + static_cast<int>(i), prices[i], prices[i], prices[i], prices[i]});
  return DayFile(bars);
}

// One-minute bars of `date` from 09:31 on, bar i at 10 + i / 10.
std::string Minutes(int date, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const int m = 9 * 60 + 31 + i;
    char line[160];
    std::snprintf(line, sizeof line, "%d,%02d%02d,%g,%g,%g,%g,100,1000\r\n", date, m / 60, m % 60, 10 + i / 10.0,
                  10.05 + i / 10.0, 9.95 + i / 10.0, 10 + i / 10.0);
    out += line;
  }
  return out;
}

Settings Daily(const std::string& code = "600000") {
  Settings s;
  s.basePeriod = 1;
  s.code = code;
  return s;
}

Settings Minute(const std::string& code = "600000") {
  Settings s;
  s.basePeriod = 0;
  s.code = code;
  return s;
}

class SessionTest : public ::testing::Test {
 protected:
  // A fresh program folder and no session, for the next row of a table.
  void Reset() {
    session.reset();
    prompter.clear();
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
  }
  void WriteDay(const std::string& code, const std::string& text) { dir.write("DayData/" + code + ".TXT", text); }
  void WriteMinute(const std::string& code, const std::string& text) {
    dir.write("MinData/" + code + ".TXT", text);
  }

  // A session started in the folder: sequential start with `count` bars
  // beyond the first, random picks answered by `pick`.
  TrainingSession& Open(const Settings& s, int count = 1) {
    session = std::make_unique<TrainingSession>(dir.path(), "trainee", prompter);
    session->SetRandomSource([this](int32_t hi) { return pick < 0 ? hi : std::min(pick, hi); });
    session->SetStartMode(0, count);
    EXPECT_TRUE(session->Start(s));
    return *session;
  }
  // Started, then a fresh run on the settings' code; messages so far dropped.
  TrainingSession& Load(const Settings& s, int count) {
    Open(s, count);
    EXPECT_EQ(session->ChooseInstrument(s.code), LoadResult::kLoaded);
    prompter.clear();
    return *session;
  }

  // The newest shown bar: "date time open high low close".
  std::string Newest() const {
    const ShownBars& b = session->shown();
    if (b.size() == 0) return "none";
    char text[160];
    std::snprintf(text, sizeof text, "%.0f %.0f %g %g %g %g", b.date.back(), b.time.back(), b.open.back(),
                  b.high.back(), b.low.back(), b.close.back());
    return text;
  }

  std::vector<TradelogRow> Trades() {
    std::vector<TradelogRow> rows;
    EXPECT_TRUE(session->journal().ListTrades("trainee", &rows)) << session->journal().error();
    return rows;
  }
  std::vector<std::string> Equity() {
    std::vector<PropertyRow> rows;
    EXPECT_TRUE(session->journal().EquityPoints("trainee", &rows)) << session->journal().error();
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.sProperty);
    return out;
  }

  TempDir dir;
  RecordingPrompter prompter;
  int pick = 0;  // random answer; -1: the highest allowed
  std::unique_ptr<TrainingSession> session;
};

// "二踢脚": a load shows the newest bar as its open; then each bar takes two
// presses, its open first and the whole bar after. A buy between the two
// executes at the open the trainee sees.
TEST_F(SessionTest, TwoStagePressesRevealOpenThenWholeBar) {
  WriteDay("600000", DayFile({{20240102, 10, 10.5, 9.5, 10},
                              {20240103, 11, 11.5, 10.5, 11.2},
                              {20240104, 12, 12.8, 11.8, 12.5},
                              {20240105, 13, 13.5, 12.5, 13.2}}));
  Settings s = Daily();
  s.trainingMode = 0;
  TrainingSession& t = Load(s, 1);
  EXPECT_EQ(Newest(), "20240103 0 11 11 11 11");
  EXPECT_EQ(t.account().Fjsj, 11);

  struct Press {
    const char* newest;
    int phase;
    double price;
  };
  const Press presses[] = {
      {"20240103 0 11 11.5 10.5 11.2", 1, 11.2},  // the bar revealed whole
      {"20240104 0 12 12 12 12", 0, 12},          // the next bar, its open only
      {"20240104 0 12 12.8 11.8 12.5", 1, 12.5},  // that bar whole
  };
  int n = 0;
  for (const Press& p : presses) {
    SCOPED_TRACE("press " + std::to_string(++n));
    const StepOutcome o = t.StepForward();
    EXPECT_FALSE(o.endOfData);
    EXPECT_TRUE(o.saved) << o.error;
    EXPECT_EQ(Newest(), p.newest);
    EXPECT_EQ(t.revealPhase(), p.phase);
    EXPECT_EQ(t.account().Fjsj, p.price);
    if (n == 2) {
      t.SetQuantityText("100");
      ASSERT_TRUE(t.Buy().done());
    }
  }
  const auto rows = Trades();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].sTradeDirect, kDirectBuy);
  EXPECT_EQ(rows[0].sPrice, "12.0000");
  EXPECT_EQ(rows[0].sDate, "20240104-0");
  EXPECT_EQ(rows[0].sQuantity, "100");
  EXPECT_EQ(t.account().ddccj, 12);
}

// "收盘价": every press reveals one whole bar and trades execute at its close.
TEST_F(SessionTest, ClosePressesRevealWholeBarsAndTradeAtTheClose) {
  WriteDay("600000", DayFile({{20240102, 10, 10.5, 9.5, 10},
                              {20240103, 11, 11.5, 10.5, 11.2},
                              {20240104, 12, 12.8, 11.8, 12.5}}));
  TrainingSession& t = Load(Daily(), 0);
  EXPECT_EQ(Newest(), "20240102 0 10 10 10 10");  // before the first press: its open
  t.StepForward();
  EXPECT_EQ(Newest(), "20240103 0 11 11.5 10.5 11.2");
  t.StepForward();
  EXPECT_EQ(Newest(), "20240104 0 12 12.8 11.8 12.5");
  t.SetQuantityText("200");
  ASSERT_TRUE(t.Buy().done());
  const auto rows = Trades();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].sPrice, "12.5000");
}

// With the chart on five minutes over one-minute data, "当前周期" reveals
// the rest of the current five-minute period at the first press and whole
// periods after; "基础周期" one base bar per press.
TEST_F(SessionTest, FiveMinuteStepsOverOneMinuteData) {
  struct Case {
    int line;
    int stepMode;
    std::vector<int> newestRow;  // after each press
    std::vector<int> shownTime;
  };
  const Case cases[] = {
      {__LINE__, 1, {4, 9, 14}, {935, 940, 945}},
      {__LINE__, 0, {3, 4, 5}, {935, 935, 940}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Reset();
    WriteMinute("600000", Minutes(20240614, 20));
    Settings s = Minute();
    s.stepMode = c.stepMode;
    TrainingSession& t = Load(s, 2);  // 09:31 .. 09:33 revealed
    ASSERT_TRUE(t.ShowPeriod(W::wsMin5, 5));
    for (size_t i = 0; i < c.newestRow.size(); ++i) {
      t.StepForward();
      EXPECT_EQ(t.stock().nIndex, c.newestRow[i]) << "press " << i + 1;
      EXPECT_EQ(t.shown().time.back(), c.shownTime[i]) << "press " << i + 1;
    }
  }
}

// The day's last minute bar with a position open stops auto-play; the
// message only with confirmations on. Flat, nothing stops.
TEST_F(SessionTest, EndOfDayStopsWithAnOpenPosition) {
  struct Case {
    int line;
    int tips;
    bool position;
    bool stop;
    bool message;
  };
  const Case cases[] = {
      {__LINE__, 0, true, true, true},
      {__LINE__, 1, true, true, false},
      {__LINE__, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Reset();
    WriteMinute("600000", Minutes(20240613, 3) + Minutes(20240614, 3));
    Settings s = Minute();
    s.tips = c.tips;
    TrainingSession& t = Load(s, 1);
    if (c.position) {
      t.SetQuantityText("100");
      ASSERT_TRUE(t.Buy().done());
      prompter.clear();
    }
    const StepOutcome o = t.StepForward();  // the day's last bar
    EXPECT_EQ(o.endOfDay, c.stop);
    EXPECT_EQ(o.stopAutoPlay, c.stop);
    EXPECT_EQ(prompter.texts(), c.message ? std::vector<std::string>{kEndOfDayText} : std::vector<std::string>{});
    EXPECT_FALSE(t.StepForward().endOfDay);  // the next day's first bar
  }
}

// Funds 10000 at price 10.00: the buy share gives whole lots of 99 % of the
// funds; a share that buys no lot is refused.
TEST_F(SessionTest, BuyQuantityByShare) {
  WriteDay("600000", FlatDays({10, 10, 10}));
  TrainingSession& t = Load(Daily(), 1);
  ASSERT_EQ(t.account().Fjsj, 10);
  struct Case {
    Share share;
    const char* quantity;
  };
  const Case cases[] = {{Share::kAll, "900"},   {Share::kHalf, "400"}, {Share::kThird, "300"},
                        {Share::kFifth, "100"}, {Share::kTenth, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.share));
    t.SelectBuyShare(c.share);
    EXPECT_EQ(t.quantityText(), c.quantity);
  }
  const OrderOutcome o = t.Buy();  // "1/10": the empty box is filled with 0
  EXPECT_EQ(o.result, OrderResult::kBadQuantity);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kBadQuantityText});
  EXPECT_TRUE(Trades().empty());
}

// The buy button takes positive whole multiples of 100 only; a fraction is
// not cut to its whole part.
TEST_F(SessionTest, BuyButtonRefusesOddQuantities) {
  WriteDay("600000", FlatDays({10, 10, 10}));
  TrainingSession& t = Load(Daily(), 1);
  for (const char* q : {"150", "-100", "100.5", "abc"}) {
    SCOPED_TRACE(q);
    prompter.clear();
    t.SelectBuyShare(Share::kTenth);  // so an unreadable box fills with 0
    t.SetQuantityText(q);
    EXPECT_EQ(t.Buy().result, OrderResult::kBadQuantity);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{kBadQuantityText});
  }
  EXPECT_EQ(t.account().ddcc, 0);
  // A refusal by the account shows the account's reason.
  prompter.clear();
  t.SetQuantityText("1000");
  EXPECT_EQ(t.Buy().result, OrderResult::kRefused);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kNoFundsText});
}

// A long position of 350 (keyboard trading checks no lots) with "1/3"
// sells 116; the rest stays open.
TEST_F(SessionTest, SellShareOfAnOddPosition) {
  WriteDay("600000", FlatDays({10, 10, 10}));
  TrainingSession& t = Load(Daily(), 1);
  t.SetQuantityText("350");
  ASSERT_TRUE(t.TradeKey('A'));
  ASSERT_EQ(t.account().ddcc, 350);
  t.SelectSellShare(Share::kThird);
  EXPECT_EQ(t.quantityText(), "116");
  ASSERT_TRUE(t.Sell().done());
  EXPECT_EQ(t.account().ddcc, 234);
  const auto rows = Trades();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].sQuantity, "350");
  EXPECT_EQ(rows[1].sQuantity, "116");
  EXPECT_EQ(Equity().size(), 1u);  // still long: no equity point
  EXPECT_EQ(t.panel().quantity, "234.0000");
}

// After a buy at close 10.00 with 30 % and 30 %: target 13.0000, stop
// 7.0000. The next bar decides: stop first, then target, each at its own
// price, each only while a long position is open; the stop box at "0"
// disables both.
TEST_F(SessionTest, AutomaticExits) {
  struct Case {
    int line;
    const char* stop;  // nullptr: as the buy set it
    double low, high;
    const char* salePrice;  // nullptr: no sale
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {__LINE__, nullptr, 6.9, 10.5, "7.0000", {"到止损价  7.0000 元 自动平仓！"}},
      {__LINE__, nullptr, 9.8, 13.5, "13.0000", {"到止盈价  13.0000 元 自动平仓！"}},
      {__LINE__, nullptr, 6.9, 13.5, "7.0000", {"到止损价  7.0000 元 自动平仓！"}},
      {__LINE__, nullptr, 7.0, 13.0, nullptr, {}},  // touching is not crossing
      {__LINE__, "0", 6.9, 13.5, nullptr, {}},      // only a target set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Reset();
    WriteDay("600000", DayFile({{20240102, 10, 10, 10, 10},
                                {20240103, 10, 10.2, 9.8, 10},
                                {20240104, 10, c.high, c.low, 10}}));
    Settings s = Daily();
    s.tips = 0;
    TrainingSession& t = Load(s, 0);
    t.StepForward();
    t.SetQuantityText("100");
    ASSERT_TRUE(t.Buy().done());
    EXPECT_EQ(t.stopText(), "7.0000");
    EXPECT_EQ(t.targetText(), "13.0000");
    if (c.stop) t.SetStopText(c.stop);
    prompter.clear();

    const StepOutcome o = t.StepForward();
    EXPECT_EQ(prompter.texts(), c.messages);
    const auto rows = Trades();
    if (!c.salePrice) {
      EXPECT_EQ(rows.size(), 1u);
      EXPECT_EQ(t.account().ddcc, 100);
      continue;
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].sTradeDirect, kDirectSell);
    EXPECT_EQ(rows[1].sPrice, c.salePrice);
    EXPECT_EQ(rows[1].sQuantity, "100");
    EXPECT_EQ(o.stopFired + o.targetFired, 1);
    EXPECT_EQ(t.account().ddcc, 0);
    // Flat again: the boxes are emptied, the marks gone, and the equity point
    // holds the equity at the exit price before the closing fee.
    EXPECT_EQ(t.stopText(), "0");
    EXPECT_EQ(t.targetText(), "0");
    EXPECT_TRUE(t.marks().empty());
    const double exitPrice = std::stod(c.salePrice);
    const double equity = 10000 - 1000 - 3 + 100 * exitPrice;
    EXPECT_EQ(Equity(), (std::vector<std::string>{"10000.0000", CFormat("%.4f", equity)}));
  }
}

// Funds below 0 with a position open: the next step covers the whole short
// and journals it with the quantity covered.
TEST_F(SessionTest, MarginCallCoversTheShort) {
  WriteDay("600000", FlatDays({10, 10, 30, 30, 30}));
  Settings s = Daily();
  s.tips = 0;
  s.capital = "1100";
  TrainingSession& t = Open(s, 0);
  prompter.scriptAnswer(true);
  ASSERT_EQ(t.InitialiseAccount(), LoadResult::kLoaded);
  t.SetQuantityText("100");
  ASSERT_TRUE(t.TradeKey('S'));  // 1000 + 3 of fee taken: 97 left
  t.StepForward();
  t.StepForward();  // 30
  ASSERT_TRUE(t.CloseShort(50).done());
  ASSERT_LT(t.account().Fkyzj, 0);
  prompter.clear();

  const StepOutcome o = t.StepForward();
  EXPECT_TRUE(o.marginCall);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kMarginCallText});
  EXPECT_EQ(t.account().kdcc, 0);
  const auto rows = Trades();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].sTradeDirect, kDirectShortCover);
  EXPECT_EQ(rows[2].sQuantity, "50");
  EXPECT_EQ(rows[2].sPrice, "30.0000");
  EXPECT_EQ(Equity().size(), 2u);  // the reset's point and the one of the flat account
}

// Keyboard D closes the long position, else covers the whole short.
TEST_F(SessionTest, KeyboardTrading) {
  WriteDay("600000", FlatDays({10, 10, 10}));
  TrainingSession& t = Load(Daily(), 1);
  t.SetQuantityText("300");
  ASSERT_TRUE(t.TradeKey('s'));
  t.SetQuantityText("0");
  OrderOutcome o;
  ASSERT_TRUE(t.TradeKey('D', &o));
  EXPECT_TRUE(o.done());
  EXPECT_EQ(t.account().kdcc, 0);
  EXPECT_FALSE(t.TradeKey('X'));
  const auto rows = Trades();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].sTradeDirect, kDirectShortCover);
  EXPECT_EQ(rows[1].sQuantity, "300");
  EXPECT_TRUE(prompter.texts().empty());  // keyboard trades say nothing
}

// The nine boxes: "%.4f", floating profit and ratio "0" without a long
// position, red only while the floating profit is above 0.
TEST_F(SessionTest, AccountPanelTexts) {
  WriteDay("600000", FlatDays({10, 10, 11, 9}));
  TrainingSession& t = Load(Daily(), 0);
  t.StepForward();
  EXPECT_EQ(t.panel().floating, "0");
  EXPECT_EQ(t.panel().ratio, "0");
  EXPECT_EQ(t.panel().maxBuy, "1000.0000");
  EXPECT_FALSE(t.panel().red);
  t.SetQuantityText("100");
  ASSERT_TRUE(t.Buy().done());
  ASSERT_EQ(t.marks().size(), 1u);
  EXPECT_EQ(t.marks()[0].text, "多100.0000");
  t.StepForward();  // 11
  const AccountPanel& p = t.panel();
  EXPECT_EQ(p.totalAssets, "10097.0000");
  EXPECT_EQ(p.funds, "8997.0000");
  EXPECT_EQ(p.price, "11.0000");
  EXPECT_EQ(p.maxBuy, "800.0000");
  EXPECT_EQ(p.marketValue, "1100.0000");
  EXPECT_EQ(p.averagePrice, "10.0000");
  EXPECT_EQ(p.quantity, "100.0000");
  EXPECT_EQ(p.floating, "100.0000");
  EXPECT_EQ(p.ratio, "10.0000%");
  EXPECT_TRUE(p.red);
  t.StepForward();  // 9
  EXPECT_EQ(t.panel().floating, "-100.0000");
  EXPECT_FALSE(t.panel().red);
}

// Account initialisation: asked first; resets the account and the user's
// journal to the capital and loads a random instrument. A restart right
// after resumes with the chosen capital.
TEST_F(SessionTest, AccountInitialisation) {
  WriteDay("600000", FlatDays({10, 10, 10, 10}));
  Settings s = Daily();
  s.capital = "50000";
  TrainingSession& t = Load(s, 1);
  t.SetQuantityText("100");
  ASSERT_TRUE(t.Buy().done());

  // Not confirmed: nothing changes.
  EXPECT_EQ(t.InitialiseAccount(), LoadResult::kCancelled);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kInitQuestionText});
  EXPECT_EQ(t.account().ddcc, 100);

  prompter.clear();
  prompter.scriptAnswer(true);
  EXPECT_EQ(t.InitialiseAccount(), LoadResult::kLoaded);
  EXPECT_EQ(prompter.texts(), (std::vector<std::string>{kInitQuestionText, kInitDoneText}));
  EXPECT_EQ(t.account().ddcc, 0);
  EXPECT_EQ(t.account().Fkyzj, 50000);
  EXPECT_EQ(t.code(), "600000");
  EXPECT_EQ(t.startRowText(), "1");
  EXPECT_TRUE(Trades().empty());
  EXPECT_EQ(Equity(), std::vector<std::string>{"50000.0000"});

  session.reset();
  TrainingSession& again = Open(s);
  EXPECT_EQ(again.account().Fkyzj, 50000);
  EXPECT_EQ(again.account().ddcc, 0);
}

// A restart after stepping resumes the same window (a random start row
// included), funds and positions: they are saved after every step.
TEST_F(SessionTest, ResumeAfterStepping) {
  std::vector<double> prices;
  for (int i = 0; i < 30; ++i) prices.push_back(10 + i % 7);
  WriteDay("600000", FlatDays(prices));
  pick = 4;
  TrainingSession& t = Open(Daily(), 5);
  t.SetStartMode(1, 5);
  ASSERT_EQ(t.ChooseInstrument("600000"), LoadResult::kLoaded);
  ASSERT_EQ(t.stock().startrow, 4);
  t.StepForward();
  t.SetQuantityText("200");
  ASSERT_TRUE(t.Buy().done());
  t.StepForward();
  t.StepForward();
  const int start = t.stock().startrow, last = t.stock().lastrow();
  const double funds = t.account().Fkyzj, average = t.account().ddccj;
  const std::string newest = Newest();
  ASSERT_EQ(last, 12);

  session.reset();
  TrainingSession& again = Open(Daily());
  EXPECT_EQ(again.stock().startrow, start);
  EXPECT_EQ(again.stock().lastrow(), last);
  EXPECT_EQ(again.stock().nIndex, last);
  EXPECT_EQ(again.account().Fkyzj, funds);
  EXPECT_EQ(again.account().ddcc, 200);
  EXPECT_EQ(again.account().ddccj, average);
  EXPECT_EQ(Newest().substr(0, 8), newest.substr(0, 8));
  EXPECT_EQ(again.shown().size(), static_cast<size_t>(last - start + 1));
}

// A saved window the file no longer holds starts a fresh run instead of an
// empty chart that cannot step.
TEST_F(SessionTest, ResumeOnAShorterFileStartsAfresh) {
  WriteDay("600000", FlatDays(std::vector<double>(20, 10)));
  TrainingSession& t = Load(Daily(), 15);
  t.StepForward();
  session.reset();
  WriteDay("600000", FlatDays(std::vector<double>(5, 10)));
  TrainingSession& again = Open(Daily(), 2);
  EXPECT_EQ(again.stock().lastrow(), 2);
  EXPECT_TRUE(again.hasShownBars());
  EXPECT_FALSE(again.StepForward().endOfData);
}

TEST_F(SessionTest, NothingLoaded) {
  TrainingSession& t = Open(Minute(""));
  EXPECT_EQ(prompter.texts(),
            std::vector<std::string>{"路径'" + (dir.path() / "mindata").string() + "/'没有数据文件，请先导入数据文件！"});
  prompter.clear();
  EXPECT_FALSE(t.ShowPeriod(W::wsMin5, 5));
  EXPECT_EQ(t.chartPeriod(), W::wsMin5);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kNotLoadedText});
  prompter.clear();
  EXPECT_EQ(t.RandomTraining(), LoadResult::kNoDataFiles);
}

// While a position is open the instrument stays; once flat it may change.
TEST_F(SessionTest, InstrumentChangeRefusedWithAnOpenPosition) {
  WriteDay("600000", FlatDays({10, 10, 10}));
  WriteDay("600001", FlatDays({20, 20, 20}));
  TrainingSession& t = Load(Daily(), 1);
  t.SetQuantityText("100");
  ASSERT_TRUE(t.TradeKey('A'));
  EXPECT_EQ(t.ChooseInstrument("600001"), LoadResult::kOpenPosition);
  EXPECT_EQ(t.RandomTraining(), LoadResult::kOpenPosition);
  EXPECT_EQ(prompter.texts(), (std::vector<std::string>{kOpenPositionText, kOpenPositionText}));
  EXPECT_EQ(t.code(), "600000");
  EXPECT_EQ(t.account().Fjsj, 10);

  t.SetQuantityText("0");
  ASSERT_TRUE(t.TradeKey('D'));
  prompter.clear();
  EXPECT_EQ(t.ChooseInstrument("600002"), LoadResult::kNoFile);
  EXPECT_EQ(prompter.texts(),
            std::vector<std::string>{"文件：" + (dir.path() / "DayData" / "600002.TXT").string() + "不存在"});
  EXPECT_EQ(t.ChooseInstrument("600001"), LoadResult::kLoaded);
  EXPECT_EQ(t.account().Fjsj, 20);
  EXPECT_EQ(t.account().sxf.sCode, "600001");
}

TEST_F(SessionTest, EndOfData) {
  WriteDay("600000", FlatDays({10, 11, 12}));
  TrainingSession& t = Load(Daily(), 1);
  EXPECT_FALSE(t.StepForward().endOfData);
  const StepOutcome o = t.StepForward();
  EXPECT_TRUE(o.endOfData);
  EXPECT_TRUE(o.stopAutoPlay);
  EXPECT_TRUE(o.saved);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kEndOfDataText});
  EXPECT_EQ(t.stock().nIndex, 2);
}

// Every file of the folder may be picked, the last one included; the list is
// in name order whatever order the folder lists.
TEST_F(SessionTest, RandomCodeAmongAllFiles) {
  for (const char* code : {"600002", "000001", "600000"}) WriteDay(code, FlatDays({10, 10}));
  dir.write("DayData/sub/300001.txt", FlatDays({10, 10}));
  TrainingSession& t = Open(Daily());
  EXPECT_EQ(t.codeList(), (std::vector<std::string>{"000001", "300001", "600000", "600002"}));
  pick = -1;
  EXPECT_EQ(t.PickRandomCode(), "600002");
  pick = 0;
  EXPECT_EQ(t.PickRandomCode(), "000001");
}

// The picture is taken once the trade is journalled: a picture that cannot
// be saved is reported and the trade stays.
TEST_F(SessionTest, TradePicture) {
  WriteDay("600000", FlatDays({10, 10, 10}));
  TrainingSession& t = Load(Daily(), 1);
  std::vector<fs::path> taken;
  t.SetPictureTaker([&](const fs::path& file, std::string*) {
    taken.push_back(file);
    std::ofstream(file) << "jpeg";
    return true;
  });
  t.SetQuantityText("100");
  ASSERT_TRUE(t.Buy().done());
  auto rows = Trades();
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ("log\\" + taken[0].filename().string(), rows[0].sPicPath);
  EXPECT_EQ(taken[0].parent_path(), dir.path() / "log");
  EXPECT_TRUE(fs::exists(taken[0]));

  t.SetPictureTaker([](const fs::path&, std::string* error) {
    *error = "No space left on device";
    return false;
  });
  prompter.clear();
  t.SetQuantityText("100");
  const OrderOutcome o = t.Sell();
  EXPECT_TRUE(o.done());
  EXPECT_EQ(o.pictureError, "No space left on device");
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{"No space left on device"});
  EXPECT_EQ(Trades().size(), 2u);
  EXPECT_EQ(t.account().ddcc, 0);
}

// A trade the journal cannot take leaves the account as it was and says why.
TEST_F(SessionTest, TradeNotJournalledLeavesTheAccount) {
  WriteDay("600000", FlatDays({10, 10, 10}));
  TrainingSession& t = Load(Daily(), 1);
  fs::remove(dir.path() / "log.mt3");
  t.SetQuantityText("100");
  const OrderOutcome o = t.Buy();
  EXPECT_EQ(o.result, OrderResult::kNotJournalled);
  EXPECT_FALSE(o.reason.empty());
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{o.reason});
  EXPECT_EQ(t.account().ddcc, 0);
  EXPECT_EQ(t.account().Fkyzj, 10000);
  EXPECT_TRUE(t.marks().empty());
  const StepOutcome step = t.StepForward();
  EXPECT_FALSE(step.saved);
  EXPECT_FALSE(step.error.empty());
}

// The stop-loss percentage: an unreadable box counts as 30 at start-up and as
// 50 once the settings page edited it; a box the page left alone keeps its
// value.
TEST_F(SessionTest, StopLossPercentageFallbacks) {
  struct Case {
    int line;
    const char* atStart;
    const char* edited;  // nullptr: the page changed something else
    const char* stop;
  };
  const Case cases[] = {
      {__LINE__, "abc", nullptr, "7.0000"},
      {__LINE__, "abc", "xyz", "5.0000"},
      {__LINE__, "20", nullptr, "8.0000"},
      {__LINE__, "20", "10", "9.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Reset();
    WriteDay("600000", FlatDays({10, 10, 10}));
    Settings s = Daily();
    s.stopLossPct = c.atStart;
    TrainingSession& t = Load(s, 1);
    if (c.edited) s.stopLossPct = c.edited;
    s.tips = 0;
    t.ApplySettings(s);
    t.SetQuantityText("100");
    ASSERT_TRUE(t.Buy().done());
    EXPECT_EQ(t.stopText(), c.stop);
    EXPECT_EQ(t.targetText(), "13.0000");
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{kLongOpenedText});  // confirmations now on
  }
}

// A take-profit percentage near the top of the range of double: the target
// is worked out in extended precision and stays a number the exits can read
// back (in double arithmetic 10 x (1e308 + 100) is already infinite).
TEST_F(SessionTest, HugePercentageKeepsAFinitePrice) {
  WriteDay("600000", FlatDays({10, 10, 10}));
  Settings s = Daily();
  s.takeProfitPct = "1e308";
  TrainingSession& t = Load(s, 1);
  t.SetQuantityText("100");
  ASSERT_TRUE(t.Buy().done());
  double target = 0;
  ASSERT_TRUE(ParseNumber(t.targetText(), &target)) << t.targetText();
  EXPECT_DOUBLE_EQ(target, 1e307);  // 10 x (1e308 + 100) / 100
  EXPECT_EQ(t.stopText(), "7.0000");
}

// Closing asks first, with the open position named; yes saves the settings
// (the code, stop and target boxes included) and the account.
TEST_F(SessionTest, CloseAsksAndSaves) {
  WriteDay("600000", FlatDays({10, 10, 10}));
  TrainingSession& t = Load(Daily(), 1);
  t.SetQuantityText("100");
  ASSERT_TRUE(t.Buy().done());
  EXPECT_FALSE(t.ConfirmClose());
  prompter.scriptAnswer(true);
  EXPECT_TRUE(t.ConfirmClose());
  EXPECT_EQ(prompter.texts(), (std::vector<std::string>{kCloseOpenText, kCloseOpenText}));
  Settings saved;
  std::string error;
  ASSERT_TRUE(LoadSettings(SettingsPath(dir.path()), "trainee", "", &saved, &error)) << error;
  EXPECT_EQ(saved.code, "600000");
  EXPECT_EQ(saved.basePeriod, 1);
  EXPECT_EQ(saved.stopPrice, "7.0000");
  EXPECT_EQ(saved.targetPrice, "13.0000");
}

// The shipped sample: a two-stage run on real daily data, every buy at the
// open the trainee saw, every sale at the close, funds in step with the
// journal.
TEST_F(SessionTest, TwoStageRunOnSampleData) {
  fs::create_directories(dir.path() / "DayData");
  fs::copy_file(fs::path(TESSALY_TEST_DATA) / "sample/DayData/000001.TXT", dir.path() / "DayData/000001.TXT");
  Settings s = Daily("000001");
  s.trainingMode = 0;
  pick = 1000;
  TrainingSession& t = Open(s, 300);
  t.SetStartMode(1, 300);
  ASSERT_EQ(t.ChooseInstrument("000001"), LoadResult::kLoaded);
  ASSERT_EQ(t.stock().startrow, 1000);
  ASSERT_EQ(t.stock().lastrow(), 1300);
  for (int press = 1; press <= 40; ++press) {
    t.StepForward();
    if (press % 8 == 2) {  // phase 0: the new bar's open
      ASSERT_EQ(t.revealPhase(), 0);
      t.SetQuantityText("100");
      ASSERT_TRUE(t.Buy().done()) << t.account().sError;
      EXPECT_EQ(Trades().back().sPrice, CFormat("%.4f", t.shown().open.back()));
    } else if (press % 8 == 5) {  // phase 1: the whole bar's close
      ASSERT_EQ(t.revealPhase(), 1);
      ASSERT_TRUE(t.Sell().done());
      EXPECT_EQ(Trades().back().sPrice, CFormat("%.4f", t.shown().close.back()));
    }
  }
  EXPECT_EQ(t.stock().lastrow(), 1320);
  const auto rows = Trades();
  ASSERT_EQ(rows.size(), 10u);
  // sRemain is a NUMERIC column: the engine keeps the number, not the text.
  EXPECT_NEAR(std::stod(rows.back().sRemain), t.account().Fkyzj, 1e-4);
  EXPECT_EQ(Equity().size(), 6u);
}

}  // namespace
}  // namespace tessaly
