// How every host feeds a formula window and runs its program afterwards:
// the series and their order, a refused feed, and the run that names the
// window before it reads the bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/binaryio.h"
#include "formula/barfeed.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::SixBars;
using testing::Values;

TEST(BarFeed, EverySeriesArrivesUnderItsNameWithVolumeLast) {
  const testing::Bars b = SixBars();
  std::vector<std::string> order;
  std::vector<bool> lastFlags;
  ASSERT_TRUE(FeedEachSeries(ColumnsOf(b), [&](const char* name, const double*, int count, bool last) {
    EXPECT_EQ(count, 6);
    order.push_back(name);
    lastFlags.push_back(last);
    return true;
  }));
  EXPECT_EQ(order, (std::vector<std::string>{"date", "time", "open", "high", "low", "close", "amount", "vol"}));
  EXPECT_EQ(lastFlags, (std::vector<bool>{false, false, false, false, false, false, false, true}));

  TGS gs;
  ASSERT_TRUE(FeedBars(gs, ColumnsOf(b))) << gs.FErrorString;
  const std::pair<const char*, const std::vector<double>*> want[] = {
      {"date", &b.date}, {"time", &b.time}, {"open", &b.open}, {"high", &b.high},
      {"low", &b.low},   {"close", &b.close}, {"vol", &b.vol},  {"amount", &b.amount}};
  for (const auto& [name, values] : want) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Values(gs.GetBian(name)), *values);
  }
}

// The store refuses more bars than a window holds: the feed stops at the
// first series, the window keeps nothing of it and says why.
TEST(BarFeed, ARefusedFeedStopsWithTheStoresReason) {
  testing::Bars b = testing::WaveBars(10002);
  int calls = 0;
  TGS gs;
  EXPECT_FALSE(FeedEachSeries(ColumnsOf(b), [&](const char* name, const double* v, int n, bool) {
    ++calls;
    return gs.AddAll(name, v, n) != nullptr;
  }));
  EXPECT_EQ(calls, 1);
  TGS plain;
  EXPECT_FALSE(FeedBars(plain, ColumnsOf(b)));
  EXPECT_EQ(plain.FErrorString, "数据长度大于10001溢出!");
  EXPECT_EQ(plain.GetBian("date"), nullptr);
  EXPECT_EQ(plain.GetBian("vol"), nullptr);
}

// Loading a program clears the window's names; the run after the feed names
// it again, so what a program reads through the instrument code (here: the
// market-index file of its market) is the instrument's.
TEST(BarFeed, TheRunNamesTheWindowBeforeItReadsTheBars) {
  testing::TempDir home;
  BinaryWriter w;
  for (int j = 0; j < 6; ++j) {
    w.i32(20240101 + j);
    for (int k = 0; k < 4; ++k) w.i32((3000 + j) * 100);
    w.f32(1);
    w.i32(100);
    w.u16(0);
    w.u16(0);
  }
  home.write("999999.bin", std::string(w.data().begin(), w.data().end()));

  TGS gs;
  gs.FHomeDir = home.path().string();
  ASSERT_TRUE(FeedBars(gs, ColumnsOf(SixBars())));
  // Unnamed, the window looks for the other market's file, which is missing.
  EXPECT_FALSE(gs.SetProgText("P:=INPUT(0,9,1,1);X:INDEXC+P;", ""));
  ASSERT_FALSE(gs.pg1.empty()) << gs.FErrorString;
  ASSERT_TRUE(RunOverBars(gs, WindowTitle{"600000", "浦发银行", "日线"}, "2")) << gs.FErrorString;
  EXPECT_EQ(gs.StkLabel, "600000");
  EXPECT_EQ(gs.Week, "日线");
  EXPECT_EQ(Values(gs.check("x")), (std::vector<double>{3002, 3003, 3004, 3005, 3006, 3007}));

  // Without a program there is nothing to run.
  TGS bare;
  EXPECT_TRUE(RunOverBars(bare, WindowTitle{"000001", "", ""}, ""));
}

}  // namespace
}  // namespace tessaly
