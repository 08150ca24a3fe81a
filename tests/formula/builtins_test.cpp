// The everyday built-ins, one formula per row over six bars: warm-ups, the
// empty value, truncated counts, constant versus series arguments, the
// results chosen where a definition has no answer, and every family's
// failure message.
//
// Expected values are worked out by hand from each function's definition
// (the arithmetic is shown where it is not obvious); they are compared
// within 1e-9, and the empty value exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/emptyvalue.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"

namespace tessaly {
namespace {

constexpr double E = kEmptyValue;
using Series = std::vector<double>;

// close {10, 11, 10.8, 12, 12.2, 12.5}, open {10.2, 10, 11.5, 11, 12.4, 12},
// high {10.5, 11.2, 11.6, 12.1, 12.6, 12.8}, low {9.8, 9.9, 10.7, 10.9,
// 11.8, 11.9}, vol {100, 200, 150, 300, 250, 400}, and the series below.
class Builtins : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::Feed(gs_, testing::SixBars());
    Add("neg", {-5, -3, -4, -6, -2, -7});
    Add("gap", {1, E, 3, 4, E, 6});
    Add("sig", {0, 1, 0, 0, 1, 0});
    Add("sig2", {1, 1, 0, 1, 1, 1});
    Add("one4", {0, 0, 0, 0, 1, 0});
    Add("two4", {0, 0, 0, 0, 2, 0});
    Add("rise", {1, 2, 4, 2, 5, 5});
    Add("early", {E, E, 0, E, 1, 0});
    Add("half", {2.5, 3.5, -2.5, 0.5, E, 1.5});
    Add("zero", {0, 0, 0, 0, 0, 0});
    Add("late", {1, 5, 5, 5, 5, 5});
  }
  void Add(const char* name, Series v) { gs_.AddAll(name, v.data(), static_cast<int>(v.size())); }
  TGS gs_;
};

void ExpectSeries(const Series& got, const Series& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (IsEmptyValue(want[i]) || IsEmptyValue(got[i])) {
      EXPECT_EQ(got[i], want[i]) << "bar " << i;
    } else {
      EXPECT_NEAR(got[i], want[i], 1e-9) << "bar " << i;
    }
  }
}

struct Row {
  int line;
  const char* text;  // a formula whose output line R is checked
  Series want;
};

void RunRows(TGS& gs, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line << ": " << r.text);
    ASSERT_TRUE(gs.SetProgText(r.text, "")) << gs.FErrorString;
    ExpectSeries(testing::Values(gs.check("r")), r.want);
  }
}

TEST_F(Builtins, AveragesAndReferences) {
  RunRows(gs_, {
      {__LINE__, "R:MA(C,5);", {E, E, E, E, 11.2, 11.7}},  // warm-up N-1 bars
      {__LINE__, "R:MA(C,0);", {10, 11, 10.8, 12, 12.2, 12.5}},
      // A window whose oldest or newest bar is empty is empty.
      {__LINE__, "R:MA(GAP,2);", {E, E, E, 3.5, E, E}},
      {__LINE__, "R:REF(C,1);", {10, 10, 11, 10.8, 12, 12.2}},  // bar 0 is C[0]
      {__LINE__, "R:REF(C,9);", {10, 10, 10, 10, 10, 10}},
      {__LINE__, "R:REFX(C,2);", {10.8, 12, 12.2, 12.5, 12.5, 12.5}},
      {__LINE__, "R:EXPMA(C,3);", {10, 10.5, 10.65, 11.325, 11.7625, 12.13125}},
      // EMA restarts from X after an empty bar.
      {__LINE__, "R:EMA(GAP,3);", {1, E, 3, 3.5, E, 6}},
      // Bars 0..N-1 average X[0..i]; then ((N-1)Y' + X)/N, or (2X + (N-1)Y')/(N+1).
      {__LINE__, "R:MEMA(C,3);", {10, 10.5, 10.6, 11.066666666666668, 11.444444444444445, 11.796296296296296}},
      {__LINE__, "R:EXPMEMA(C,3);", {10, 10.5, 10.6, 11.3, 11.75, 12.125}},
      // (1·10 + 2·11 + 3·10.8)/6 = 10.7333 on bar 2; (3·12 + 2·10.8 + 11)/6 on bar 3.
      {__LINE__, "R:WMA(C,3);", {10, 32.0 / 3, 64.4 / 6, 68.6 / 6, 71.4 / 6, 73.9 / 6}},
      // h = N - N div 2 - 1 = 1 for N = 3 and N = 4: the centred three bars.
      {__LINE__, "R:XMA(C,3);", {10.5, 10.6, 33.8 / 3, 35.0 / 3, 36.7 / 3, 12.35}},
      {__LINE__, "R:XMA(C,4);", {10.5, 10.6, 33.8 / 3, 35.0 / 3, 36.7 / 3, 12.35}},
      {__LINE__, "R:DMA(C,0.5);", {10, 10.5, 10.65, 11.325, 11.7625, 12.13125}},
      {__LINE__, "R:DMA(C,1);", {10, 11, 10.8, 12, 12.2, 12.5}},
      // (1·X + 2·Y')/3 from X[0].
      {__LINE__, "R:SMA(C,3,1);",
       {10, 10.333333333333334, 10.488888888888889, 10.992592592592592, 11.395061728395062, 11.763374485596708}},
      // The result may be an argument: computed aside, then written back.
      {__LINE__, "R:=C; R:REF(R,1);", {10, 10, 11, 10.8, 12, 12.2}},
      {__LINE__, "R:=C; R:HHV(R,2);", {10, 11, 11, 12, 12.2, 12.5}},
  });
}

// FORECAST is the end point of the least-squares line through the last N
// values (through all values so far before bar N-1); checked against the
// normal equations on a longer series.
TEST(BuiltinsForecast, IsTheLeastSquaresEndPoint) {
  TGS gs;
  testing::Bars bars = testing::WaveBars(80);
  testing::Feed(gs, bars);
  ASSERT_TRUE(gs.SetProgText("R:FORECAST(C,7);", "")) << gs.FErrorString;
  Series got = testing::Values(gs.check("r"));
  for (int i = 0; i < 80; ++i) {
    int lo = std::max(0, i - 6), m = i - lo + 1;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int k = 0; k < m; ++k) {
      double y = bars.close[lo + k];
      sx += k;
      sy += y;
      sxx += k * k;
      sxy += k * y;
    }
    double slope = m > 1 ? (m * sxy - sx * sy) / (m * sxx - sx * sx) : 0;
    double end = (sy - slope * sx) / m + slope * (m - 1);
    EXPECT_NEAR(got[i], end, 1e-9) << "bar " << i;
  }
}

TEST_F(Builtins, ExtremesSumsAndCounts) {
  RunRows(gs_, {
      {__LINE__, "R:HHV(NEG,3);", {-5, -3, -3, -3, -2, -2}},  // all negative
      {__LINE__, "R:HHV(C,0);", {10, 11, 10.8, 12, 12.2, 12.5}},
      {__LINE__, "R:LLV(L,3);", {9.8, 9.8, 9.8, 9.9, 10.7, 10.9}},
      {__LINE__, "R:HHVBARS(NEG,3);", {0, 0, 1, 2, 0, 1}},
      {__LINE__, "R:LLVBARS(NEG,3);", {0, 1, 2, 0, 1, 0}},
      // An empty value never wins HHV, and always wins LLV.
      {__LINE__, "R:HHV(GAP,3);", {1, E, 3, 4, E, 6}},
      {__LINE__, "R:LLV(GAP,3);", {1, E, E, E, E, E}},
      // N minus the bars of the window the value beats: the top ranks 1.
      {__LINE__, "R:HOD(C,3);", {E, 2, 2, 1, 1, 1}},
      {__LINE__, "R:LOD(C,3);", {E, 3, 2, 3, 3, 3}},
      {__LINE__, "R:SUM(C,3);", {10, 21, 31.8, 33.8, 35, 36.7}},
      {__LINE__, "R:SUM(C,0);", {10, 21, 31.8, 43.8, 56, 68.5}},
      // The empty value is never added; an empty bar has no sum of its own.
      {__LINE__, "R:SUM(GAP,2);", {1, E, 3, 7, E, 6}},
      {__LINE__, "R:SUM(GAP,0);", {1, E, 4, 8, E, 14}},
      {__LINE__, "R:COUNT(C>O,5);", {0, 1, 1, 2, 2, 3}},  // bar 2 counts bars 0..2
      // 400+250+300+150 = 1100 >= 1000 on bar 5: four bars.
      {__LINE__, "R:SUMBARS(VOL,1000);", {1, 2, 3, 4, 5, 4}},
  });
}

TEST_F(Builtins, CountersAndFilters) {
  RunRows(gs_, {
      {__LINE__, "R:BARSCOUNT(C);", {0, 1, 2, 3, 4, 5}},
      {__LINE__, "R:BARSCOUNT(GAP);", {0, E, 2, 3, E, 5}},
      {__LINE__, "R:BARSLAST(SIG);", {E, 0, 1, 2, 0, 1}},
      {__LINE__, "R:BARSSINCE(SIG);", {0, 1, 2, 3, 4, 5}},
      {__LINE__, "R:BARSNEXT(SIG);", {2, 1, 3, 2, 1, E}},
      {__LINE__, "R:BARSSINCEN(SIG,2);", {E, 0, 1, 2, 0, 1}},
      {__LINE__, "R:TOPRANGE(C);", {0, 1, 0, 3, 4, 5}},
      {__LINE__, "R:LOWRANGE(C);", {0, 0, 1, 0, 0, 0}},
      {__LINE__, "R:FILTER(SIG2,2);", {1, 0, 0, 1, 0, 0}},
      {__LINE__, "R:FILTER(GAP,0);", {1, 0, 3, 4, 0, 6}},  // a copy, empty read as 0
      {__LINE__, "R:FILTERX(SIG2,2);", {0, 1, 0, 0, 0, 1}},
      {__LINE__, "N:=INPUT(1,9,2,2); R:FILTERX(SIG2,N);", {0, 1, 0, 0, 0, 1}},  // a parameter is one count
      {__LINE__, "R:FILTERX(SIG2,SIG*2);", {1, 1, 0, 1, 1, 1}},  // a count that varies acts as 0
      {__LINE__, "R:BACKSET(ONE4,2);", {0, 0, 0, 1, 1, 0}},
      {__LINE__, "R:BACKSET(TWO4,2);", {0, 0, 0, 0, 0, 0}},  // only exactly 1 signals
      // A < B only on bar 0 never crosses: bar 0 does not count as below.
      {__LINE__, "R:CROSS(RISE,3);", {0, 0, 1, 0, 1, 0}},
      {__LINE__, "R:CROSS(LATE,3);", {0, 0, 0, 0, 0, 0}},
      {__LINE__, "R:CROSS(HALF,2);", {0, 0, 0, 0, E, 0}},
      {__LINE__, "R:CROSS(EARLY,0.5);", {E, E, 0, E, 1, 0}},
  });
}

// BACKSET writes every bar: a signal that a revised last bar no longer
// holds leaves nothing behind on the next run.
TEST_F(Builtins, BacksetForgetsASignalTheDataNoLongerHolds) {
  ASSERT_TRUE(gs_.SetProgText("R:BACKSET(ONE4,3);", "")) << gs_.FErrorString;
  ExpectSeries(testing::Values(gs_.check("r")), {0, 0, 1, 1, 1, 0});
  gs_.MainBian().Find("one4")->value[4] = 0;  // the bar is revised
  ASSERT_TRUE(gs_.Run("")) << gs_.FErrorString;
  ExpectSeries(testing::Values(gs_.check("r")), {0, 0, 0, 0, 0, 0});
}

TEST_F(Builtins, OneAndTwoValueFunctions) {
  RunRows(gs_, {
      {__LINE__, "R:MAX(C,O);", {10.2, 11, 11.5, 12, 12.4, 12.5}},
      // MAX and MIN take the empty value as the number -10000000.
      {__LINE__, "R:MAX(GAP,2);", {2, 2, 3, 4, 2, 6}},
      {__LINE__, "R:MIN(GAP,2);", {1, E, 2, 2, E, 2}},
      {__LINE__, "R:MOD(C,3);", {1, 2, 1, 0, 0, 0}},
      {__LINE__, "R:MOD(NEG,4);", {-1, -3, 0, -2, -2, -3}},  // sign of the dividend
      {__LINE__, "R:POW(C,2);", {100, 121, 116.64, 144, 148.84, 156.25}},
      {__LINE__, "R:ABS(NEG);", {5, 3, 4, 6, 2, 7}},
      {__LINE__, "R:SGN(NEG+4);", {-1, 1, 0, -1, 1, -1}},
      {__LINE__, "R:NOT(SIG);", {1, 0, 1, 1, 0, 1}},
      {__LINE__, "R:ROUND(HALF);", {2, 4, -2, 0, E, 2}},  // halves to even
      {__LINE__, "R:CEILING(HALF);", {3, 4, -2, 1, E, 2}},
      {__LINE__, "R:FLOOR(HALF);", {2, 3, -3, 0, E, 1}},
      {__LINE__, "R:INTPART(HALF);", {2, 3, -2, 0, E, 1}},
      {__LINE__, "R:REVERSE(GAP);", {-1, E, -3, -4, E, -6}},
      {__LINE__, "R:LN(C*10);", {2, std::log10(110), std::log10(108), std::log10(120), std::log10(122), std::log10(125)}},
      {__LINE__, "R:IF(C>O,1,0);", {0, 1, 0, 1, 0, 1}},
      // Empty before X first holds a value; afterwards an empty X selects A.
      {__LINE__, "R:IF(EARLY,1,0);", {E, E, 0, 1, 1, 0}},
      // A series of -2 is a value other than 0.
      {__LINE__, "R:IF(NEG*0-2,1,0);", {1, 1, 1, 1, 1, 1}},
  });
}

TEST_F(Builtins, ConstantArgumentsGiveNamedConstants) {
  const struct {
    int line;
    const char* expr;
    const char* want;
  } rows[] = {
      {__LINE__, "SIN(90)", "1.000000"},       {__LINE__, "COS(180)", "-1.000000"},
      {__LINE__, "TAN(45)", "1.000000"},       {__LINE__, "ATAN(1)", "0.785398"},
      {__LINE__, "ASIN(1)", "1.570796"},       {__LINE__, "LN(100)", "2.000000"},
      {__LINE__, "LOG(1000)", "3.000000"},     {__LINE__, "EXP(1)", "2.718282"},
      {__LINE__, "SQRT(2.25)", "1.500000"},    {__LINE__, "ROUND(2.5)", "2.000000"},
      {__LINE__, "ROUND(3.5)", "4.000000"},    {__LINE__, "ROUND(-1.5)", "-2.000000"},
      {__LINE__, "INTPART(-2.7)", "-2.000000"}, {__LINE__, "CEILING(-2.5)", "-2.000000"},
      {__LINE__, "FLOOR(-2.5)", "-3.000000"},  {__LINE__, "NOT(0)", "1.000000"},
      {__LINE__, "SGN(-3)", "-1.000000"},      {__LINE__, "ABS(-3)", "3.000000"},
      // Counters answer a constant with itself.
      {__LINE__, "BARSLAST(7)", "7.000000"},   {__LINE__, "TOPRANGE(0)", "0.000000"},
      // IF: A when X > 0, else B, so -2 selects B.
      {__LINE__, "IF(-2,1,0)", "0.000000"},    {__LINE__, "IF(3,1,0)", "1.000000"},
      // Out of the domain: the empty value.
      {__LINE__, "SQRT(-4)", "-10000000.000000"}, {__LINE__, "LN(0)", "-10000000.000000"},
      {__LINE__, "ASIN(2)", "-10000000.000000"},  {__LINE__, "EXP(1000)", "-10000000.000000"},
      // Beyond the range of a double: the empty value, never "inf".
      {__LINE__, "1E300*1E300", "-10000000.000000"}, {__LINE__, "-1E300*1E300", "-10000000.000000"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line << ": " << r.expr);
    ASSERT_TRUE(gs_.SetProgText(std::string("X:=") + r.expr + ";", "")) << gs_.FErrorString;
    const std::string* v = gs_.ls.Find("x");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, r.want);
  }
  // BARSCOUNT of a constant is still the bar index.
  ASSERT_TRUE(gs_.SetProgText("R:BARSCOUNT(1);", ""));
  ExpectSeries(testing::Values(gs_.check("r")), {0, 1, 2, 3, 4, 5});
  // The two-value family always gives a series.
  ASSERT_TRUE(gs_.SetProgText("R:MAX(2,3);", ""));
  ExpectSeries(testing::Values(gs_.check("r")), {3, 3, 3, 3, 3, 3});
}

// Cases without an answer in the definitions give the empty value on the
// bars concerned, never a NaN, an infinity, a crash or a hang.
TEST_F(Builtins, BarsWithoutAnAnswerAreEmpty) {
  const Series all(6, E);
  RunRows(gs_, {
      {__LINE__, "R:MOD(C,0);", all},
      {__LINE__, "R:MOD(GAP,2);", {1, E, 1, 0, E, 0}},
      {__LINE__, "R:POW(NEG,0.5);", all},
      {__LINE__, "R:POW(GAP,2);", {1, E, 9, 16, E, 36}},
      {__LINE__, "R:SQRT(NEG);", all},
      {__LINE__, "R:LOG(NEG);", all},
      {__LINE__, "R:ACOS(NEG);", all},
      {__LINE__, "R:SMA(C,0,1);", all},
      {__LINE__, "R:SMA(C,ZERO,1);", all},
      // Negative counts.
      {__LINE__, "R:MA(C,-3);", all},
      {__LINE__, "R:EMA(C,-3);", all},
      {__LINE__, "R:HHV(C,-2);", all},
      {__LINE__, "R:LLVBARS(C,-2);", all},
      {__LINE__, "R:REF(C,-1);", all},
      {__LINE__, "R:REFX(C,-1);", all},
      {__LINE__, "R:WMA(C,-1);", all},
      {__LINE__, "R:XMA(C,-1);", all},
      {__LINE__, "R:FILTER(SIG2,-1);", all},
      {__LINE__, "R:FILTERX(SIG2,-1);", all},
      {__LINE__, "R:BARSSINCEN(SIG,-1);", all},
      // A series count of 0 on a bar.
      {__LINE__, "R:WMA(C,ZERO);", all},
      {__LINE__, "R:MEMA(C,ZERO);", {10, E, E, E, E, E}},
      {__LINE__, "R:EXPMEMA(C,ZERO);", {10, E, E, E, E, E}},
      {__LINE__, "R:FORECAST(C,ZERO);", all},
      // Averages over an empty value are empty, not blends with -10000000.
      {__LINE__, "R:WMA(GAP,2);", {1, E, E, 11.0 / 3, E, E}},
      {__LINE__, "R:XMA(GAP,3);", {E, E, E, E, E, E}},
      {__LINE__, "R:MEMA(GAP,3);", {1, E, E, 4, E, 6}},
  });
}

// A value beyond the range of a double is the empty value, whichever
// built-in or operator makes it. A recursion that meets one restarts from
// X on the next bar, as after any empty result. BIG is C x 1e307 (1e308,
// 1.1e308, 1.08e308, 1.2e308, 1.22e308, 1.25e308): one bar fits a double,
// the sum of two does not, and a weight above 1 overflows at once.
TEST_F(Builtins, ValuesBeyondTheRangeOfADoubleAreEmpty) {
  const Series all(6, E);
  const Series restarts = {1e308, E, 1.08e308, E, 1.22e308, E};
  const Series onlyFirst = {1e308, E, E, E, E, E};
  const struct {
    int line;
    const char* expr;  // R:=expr with BIG defined
    Series want;
  } rows[] = {
      // Arithmetic, one bar at a time.
      {__LINE__, "C*1E300*1E300", all},
      {__LINE__, "BIG+BIG", all},
      {__LINE__, "-BIG-BIG", all},
      {__LINE__, "POW(C,1000)", all},
      {__LINE__, "POW(ZERO,-1)", all},
      {__LINE__, "EXP(C*100)", all},
      // Windows whose sums overflow.
      {__LINE__, "SUM(BIG,2)", onlyFirst},
      {__LINE__, "MA(BIG,2)", all},
      {__LINE__, "WMA(BIG,2)", onlyFirst},
      {__LINE__, "STD(BIG,2)", all},
      // Recursions: the bar that overflows is empty, the next starts afresh.
      {__LINE__, "SMA(BIG,1,-5)", restarts},     // weights fixed for all bars
      {__LINE__, "SMA(BIG,LATE,-5)", restarts},  // a count per bar
      {__LINE__, "EMA(BIG,LATE)", restarts},
      {__LINE__, "DMA(BIG,-5)", restarts},
      {__LINE__, "MEMA(BIG,2)", restarts},
      {__LINE__, "EXPMEMA(BIG,2)", restarts},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line << ": " << r.expr);
    ASSERT_TRUE(gs_.SetProgText(std::string("BIG:=C*1E307; R:") + r.expr + ";", "")) << gs_.FErrorString;
    const Series got = testing::Values(gs_.check("r"));
    for (double v : got) EXPECT_TRUE(std::isfinite(v));
    ExpectSeries(got, r.want);
  }
}

// SMA(C,3,-1) grows by a third each bar (Y = (4Y' - X)/3) until it passes
// the range of a double after about 2500 bars: that bar is empty and the
// average starts again from the close, so a long chart shows a value on
// every other bar rather than an infinity.
TEST(BuiltinsRange, AGrowingAverageStartsAgainWhereItOverflows) {
  TGS gs;
  testing::Feed(gs, testing::WaveBars(6000));
  for (const char* text : {"R:SMA(C,3,-1);", "R:SMA(C,BARSCOUNT(C)*0+3,-1);"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(gs.SetProgText(text, "")) << gs.FErrorString;
    const Series r = testing::Values(gs.check("r")), c = testing::Values(gs.check("close"));
    ASSERT_EQ(r.size(), c.size());
    int empty = 0;
    for (size_t i = 0; i < r.size(); ++i) {
      ASSERT_TRUE(std::isfinite(r[i])) << "bar " << i;
      if (!IsEmptyValue(r[i])) continue;
      ++empty;
      ASSERT_GT(i, 2000u);
      if (i + 1 < r.size()) {
        EXPECT_EQ(r[i + 1], c[i + 1]) << "bar " << i + 1;
      }
    }
    EXPECT_GE(empty, 2);
  }
}

TEST_F(Builtins, FailureMessagesNameTheFamily) {
  const struct {
    int line;
    const char* text;
    const char* error;
  } rows[] = {
      {__LINE__, "X:MA(5,3);", "MA(X,N)参数X:5不存在!"},  // a number is no series
      {__LINE__, "X:HHV(NOPE,3);", "HHV(X,N)参数X:nope不存在!"},
      {__LINE__, "X:SUM(C,NOPE);", "SUM(X,N)参数N:nope不存在!"},
      {__LINE__, "X:EXPMA(C,NOPE);", "EMA(X,N)参数N:nope不存在!"},
      {__LINE__, "X:BARSSINCEN(NOPE,2);", "BARSSINCEN(X,N)参数X:nope不存在!"},
      {__LINE__, "X:MAX(NOPE,1);", "MAX(A,B)参数A:nope不存在!"},
      {__LINE__, "X:CROSS(C,NOPE);", "CROSS(A,B)参数B:nope不存在!"},
      {__LINE__, "X:ABS(NOPE);", "ABS(X)参数X:nope不存在!"},
      {__LINE__, "X:BARSLAST(NOPE);", "BARSLAST(X)参数X:nope不存在!"},
      {__LINE__, "X:SMA(5,3,1);", "SMA(X,N,M)参数X:5没有定义!"},
      {__LINE__, "X:SMA(C,NOPE,1);", "SMA(X,N,M)参数N:nope没有定义!"},
      {__LINE__, "X:SMA(C,3,C);", "SMA(X,N,M)参数M:c没有定义!"},  // M is a constant
      {__LINE__, "X:IF(C,NOPE,1);", "IF(X,A,B)参数A:nope错误!"},
      {__LINE__, "X:IF(C,1,NOPE);", "IF(X,A,B)参数B:nope错误!"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line << ": " << r.text);
    EXPECT_FALSE(gs_.SetProgText(r.text, ""));
    EXPECT_EQ(gs_.FErrorString.substr(0, gs_.FErrorString.find('\n')), r.error);
  }
  // A parameter is a named constant, so it serves as SMA's M.
  ASSERT_TRUE(gs_.SetProgText("M:=INPUT(1,9,2,2); R:SMA(C,3,M);", "")) << gs_.FErrorString;
  EXPECT_NEAR(testing::Values(gs_.check("r"))[1], (2 * 11.0 + 10) / 3, 1e-12);
}

}  // namespace
}  // namespace tessaly
