// The chart-pattern built-ins: SAR and SARTURN, LONGCROSS, DRAWLINE, the
// zigzag family and the FIND family. (COST and WINNER: costdistribution_test.)
//
// Expected values are worked out by hand from each function's definition,
// the arithmetic shown where it is not obvious; the fast window algorithms
// are also checked against the plain definitions on longer random series.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>

#include "formula/tgs.h"
#include "tests/formula/rows.h"

namespace tessaly {
namespace {

using testing::ErrorRow;
using testing::Series;
using testing::SeriesRow;
constexpr double E = kEmptyValue;

std::unique_ptr<TGS> Window(std::initializer_list<std::pair<const char*, Series>> series) {
  auto gs = std::make_unique<TGS>();
  for (const auto& [name, v] : series) testing::AddSeries(*gs, name, v);
  return gs;
}

// Up four bars, down three, up three: one flip each way.
//   H(2) = 10 11 12 13 13 12 11 11 13 14    L(2) = 9 9 10 11 11 10 9 9 10 12
//   PH   = 10 10 11 12 13 13 12 11 11 13    PL   = 9 9 9 10 11 11 10 9 9 10
// Rising at first ((10-9) + (11-10) >= 0), AF 0.1 up to 0.2:
//   bar 2  first bar of the trend: PL = 9
//   bar 3  high 13 > PH 12: AF 0.2; 9 + 0.2 (12 - 9) = 9.6
//   bar 4  9.6 + 0.2 (13 - 9.6) = 10.28
//   bar 5  10.28 + 0.2 (13 - 10.28) = 10.824 >= low 10: turns falling
//   bar 6  first bar: PH = 12                       (12 < high 10? no)
//   bar 7  AF 0.1 (low 10 > PL 9): 12 + 0.1 (9 - 12) = 11.7
//   bar 8  11.7 + 0.1 (9 - 11.7) = 11.43 < high 13: turns rising
//   bar 9  first bar: PL = 10
std::unique_ptr<TGS> TurningBars() {
  return Window({{"close", {9.5, 10.5, 11.5, 12.5, 11.5, 10.5, 9.5, 10.5, 12.5, 13.5}},
                 {"high", {10, 11, 12, 13, 12, 11, 10, 11, 13, 14}},
                 {"low", {9, 10, 11, 12, 11, 10, 9, 10, 12, 13}}});
}

TEST(Sar, StopsAndTurns) {
  auto gs = TurningBars();
  testing::RunSeriesRows(*gs, {
      {__LINE__, "R:SAR(2,10,20);", {E, E, 9, 9.6, 10.28, 10.824, 12, 11.7, 11.43, 10}},
      {__LINE__, "R:SARTURN(2,10,20);", {0, 0, 0, 0, 0, -1, 0, 0, 1, 0}},  // warm-up 0, not empty
      {__LINE__, "N:=INPUT(1,20,2,2); R:SAR(N,10.9,20);", {E, E, 9, 9.6, 10.28, 10.824, 12, 11.7, 11.43, 10}},
      {__LINE__, "R:SAR(10,2,20);", Series(10, E)},  // N = n is accepted
  });
  testing::RunErrorRows(*gs, {
      {__LINE__, "R:SAR(0,2,20);", "SAR 参数N小于1 或 数据长度小于N!"},
      {__LINE__, "R:SAR(11,2,20);", "SAR 参数N小于1 或 数据长度小于N!"},
      {__LINE__, "R:SAR(C,2,20);", "SAR(N,S,M)参数N:c未定义!"},
      {__LINE__, "R:SAR(4,NOPE,20);", "SAR(N,S,M)参数S:nope未定义!"},
      {__LINE__, "R:SAR(4,2,NOPE);", "SAR(N,S,M)参数M:nope未定义!"},
      {__LINE__, "R:SARTURN(0,2,20);", "SARTRUN 参数N小于1 或 数据长度小于N!"},
      {__LINE__, "R:SARTURN(4,NOPE,20);", "SARTRUN(N,S,M)参数S:nope未定义!"},
  });
}

// Without bars the lookup finds no high or low; the run never gets that
// far, so the handler is asked directly.
TEST(Sar, NeedsHighAndLow) {
  TGS gs;
  TArgList args{};
  args[0] = "4", args[1] = "2", args[2] = "20";
  std::string result = "r";
  for (auto [name, error] : {std::pair{"sar", "没最高价或最低价数据!"}, std::pair{"sarturn", "没最高价或最低价原始数据!"}}) {
    std::string func = name;
    EXPECT_FALSE(gs.Funcs().getfunc(name)(gs, result, func, args));
    EXPECT_EQ(gs.FErrorString, error);
  }
}

// The stop of the plain definition: prior-window extremes scanned window
// by window, the same trend rules; the handler keeps them in queues.
Series PlainSar(const testing::Bars& b, int n, double s, double m, Series* turns) {
  const int bars = static_cast<int>(b.close.size());
  auto window = [&](const Series& y, int i, bool high) {
    if (i == 0 || y[i] == E) return y[i];
    double v = y[i];
    for (int j = std::max(0, i - n + 1); j <= i; ++j) v = high ? std::max(v, y[j]) : std::min(v, y[j]);
    return v;
  };
  Series out(bars, E);
  turns->assign(bars, 0);
  bool rising = (b.low[1] - b.low[0]) + (b.high[1] - b.high[0]) >= 0;
  double af = s;
  int k = 0;
  for (int i = n; i < bars; ++i) {
    const double ph = window(b.high, i - 1, true), pl = window(b.low, i - 1, false);
    if (k == 0) {
      out[i] = rising ? pl : ph;
    } else {
      if (rising ? b.high[i] > ph : b.low[i] <= pl) af = std::min(af + s, m);
      out[i] = out[i - 1] + af * ((rising ? ph : pl) - out[i - 1]);
    }
    if (rising ? out[i] >= b.low[i] : out[i] < b.high[i]) {
      rising = !rising, k = 0, af = s;
      (*turns)[i] = rising ? 1 : -1;
    } else {
      ++k;
    }
  }
  return out;
}

TEST(Sar, AgreesWithThePlainDefinitionOnALongSeries) {
  std::mt19937 rng(7);
  std::normal_distribution<double> move(0, 0.3);
  testing::Bars b = testing::WaveBars(600);
  for (size_t i = 0; i < b.close.size(); ++i) {  // noisier bars than the wave alone
    b.high[i] += std::fabs(move(rng));
    b.low[i] -= std::fabs(move(rng));
  }
  TGS gs;
  testing::Feed(gs, b);
  for (int n : {1, 4, 10, 37}) {
    SCOPED_TRACE(n);
    Series turns;
    const Series want = PlainSar(b, n, 0.02, 0.2, &turns);
    ASSERT_TRUE(gs.SetProgText("A:SAR(" + std::to_string(n) + ",2,20); B:SARTURN(" + std::to_string(n) + ",2,20);", ""))
        << gs.FErrorString;
    EXPECT_EQ(testing::Values(gs.check("a")), want);
    EXPECT_EQ(testing::Values(gs.check("b")), turns);
    EXPECT_GT(std::count(turns.begin(), turns.end(), 1.0), 5);  // the series does turn
  }
}

TEST(LongCross, CountsTheBarsBelow) {
  auto gs = Window({{"close", {5, 1, 2, 3, 6, 1, 7, 2, 2, 8}},
                    {"gap", {1, 1, 1, E, 1, 1, 6, 1, 1, 1}}});
  testing::RunSeriesRows(*gs, {
      // Bar 4 follows three bars below 4; bar 6 one, bar 9 two.
      {__LINE__, "R:LONGCROSS(C,4,3);", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {__LINE__, "R:LONGCROSS(C,4,2);", {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      // An empty bar restarts the count: only two bars below before bar 6.
      {__LINE__, "R:LONGCROSS(GAP,4,3);", {0, 0, 0, E, 0, 0, 0, 0, 0, 0}},
      // B of 0 or below asks for no bar below.
      {__LINE__, "R:LONGCROSS(C,4,-1);", {1, 0, 0, 0, 1, 0, 1, 0, 0, 1}},
      {__LINE__, "R:LONGCROSS(C,C,0);", Series(10, 1)},
  });
  testing::RunErrorRows(*gs, {
      {__LINE__, "R:LONGCROSS(NOPE,4,3);", "LONGCROSS(X,A,B)参数X:nope未定义!"},
      {__LINE__, "R:LONGCROSS(C,NOPE,3);", "LONGCROSS(X,A,B)参数A:nope未定义!"},
      {__LINE__, "R:LONGCROSS(C,4,C);", "LONGCROSS(X,A,B)参数B:c未定义!"},
  });
}

// Starts (X1) on bars 1 and 6, ends (X2) on bars 3 and 8; V1 = 10 + i,
// V2 = 20 + i. Walking back: bar 8 ends the line from bar 6 (16 -> 28,
// 6 a bar), then bar 3 ends the line from bar 1 (11 -> 23, 6 a bar).
TEST(DrawLine, LinesBetweenConditionBars) {
  auto gs = Window({{"close", Series(10, 1)},
                    {"x1", {0, 1, 0, 0, 0, 0, 1, 0, 0, 0}},
                    {"x2", {0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
                    {"v1", {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
                    {"v2", {20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
                    {"hole", {10, 11, 12, 13, 14, 15, E, 17, 18, 19}},
                    {"first", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}});
  testing::RunSeriesRows(*gs, {
      {__LINE__, "R:DRAWLINE(X1,V1,X2,V2,0);", {E, 11, 17, 23, E, E, 16, 22, 28, E}},
      // Extended: the latest line to the last bar, the earlier one up to the
      // bar before the later line's start.
      {__LINE__, "R:DRAWLINE(X1,V1,X2,V2,1);", {E, 11, 17, 23, 29, 35, 16, 22, 28, 34}},
      // Only exactly 1 extends; a start of 0.5 (> 0) counts, an end of 0.5 (< 1) does not.
      {__LINE__, "R:DRAWLINE(X1/2,V1,X2,V2,2);", {E, 11, 17, 23, E, E, 16, 22, 28, E}},
      {__LINE__, "R:DRAWLINE(X1,V1,X2/2,V2,1);", Series(10, E)},
      // A line whose start value is empty has no position; it still ends
      // the earlier line's extension.
      {__LINE__, "R:DRAWLINE(X1,HOLE,X2,V2,1);", {E, 11, 17, 23, 29, 35, E, E, E, E}},
      // An end on bar 0 draws nothing.
      {__LINE__, "R:DRAWLINE(1,V1,FIRST,V2,1);", Series(10, E)},
      {__LINE__, "R:DRAWLINE(X1,15,X2,25,0);", {E, 15, 20, 25, E, E, 15, 20, 25, E}},
  });
  testing::RunErrorRows(*gs, {
      {__LINE__, "R:DRAWLINE(NOPE,V1,X2,V2,0);", "DRAWLINE(X1,V1,X2,V2,EX)参数X1:nope没定义!"},
      {__LINE__, "R:DRAWLINE(X1,NOPE,X2,V2,0);", "DRAWLINE(X1,V1,X2,V2,EX)参数V1:nope没定义!"},
      {__LINE__, "R:DRAWLINE(X1,V1,NOPE,V2,0);", "DRAWLINE(X1,V1,X2,V2,EX)参数X2:nope没定义!"},
      {__LINE__, "R:DRAWLINE(X1,V1,X2,NOPE,0);", "DRAWLINE(X1,V1,X2,V2,EX)参数V2:nope没定义!"},
      {__LINE__, "R:DRAWLINE(X1,V1,X2,V2,X1);", "DRAWLINE(X1,V1,X2,V2,EX)参数EX:x1没定义!"},
  });
}

// An unnamed DRAWLINE statement leaves its own "syline=" entry with the
// statement's attributes, beside the one the evaluator makes for every
// unnamed call; a named one only the output line's.
TEST(DrawLine, LineEntries) {
  auto gs = Window({{"close", {1, 2, 3}}, {"s", {0, 1, 0}}, {"e", {0, 0, 1}}});
  ASSERT_TRUE(gs->SetProgText("DRAWLINE(S,C,E,C,1),COLORRED,LINETHICK2;", "")) << gs->FErrorString;
  EXPECT_EQ(testing::Join(gs->LineName), "syline=@TT_0::colorred,linethick2\nsyline=@TT_0::colorred,linethick2\n");
  testing::ExpectSeries(testing::Values(gs->check("@tt_0")), {E, 2, 3});
  ASSERT_TRUE(gs->SetProgText("L:DRAWLINE(S,C,E,C,1),COLORRED;", "")) << gs->FErrorString;
  EXPECT_EQ(testing::Join(gs->LineName), "syline=l::colorred\n");
}

TEST(ZigZag, LineThroughTheTurningPoints) {
  // K = 1 reads the highs: 10 12 10 13 10 14 10, every move beyond 5 %,
  // so every bar is a turning point. The close rises steadily.
  auto gs = Window({{"close", {10, 11, 12.5, 13, 15, 16, 18}},
                    {"high", {10, 12, 10, 13, 10, 14, 10}},
                    {"vol", {5, 5, 5, 5, 5, 5, 5}}});
  testing::RunSeriesRows(*gs, {
      // A steady rise: the straight line from the first close to the last.
      {__LINE__, "R:ZIG(3,5);", {10, 11.333333333333334, 12.666666666666666, 14, 15.333333333333334,
                                 16.666666666666668, 18}},
      {__LINE__, "R:ZIG(1,5);", {10, 12, 10, 13, 10, 14, 10}},
      // Only the rise to 14 (40 %) exceeds 30 %: 10 (bar 0), 14 (bar 5) and
      // the last bar.
      {__LINE__, "R:ZIG(1,30);", {10, 10.8, 11.6, 12.4, 13.2, 14, 10}},
      {__LINE__, "R:ZIG(4,5);", Series(7, 5)},
      // Peaks at bars 1, 3, 5 (12, 13, 14); troughs at 2, 4, 6. Bar 0, the
      // first turning point, is neither.
      {__LINE__, "R:PEAK(1,5,1);", {E, 12, 12, 13, 13, 14, 14}},
      {__LINE__, "R:PEAK(1,5,2);", {E, E, E, 12, 12, 13, 13}},  // empty until the second peak
      {__LINE__, "R:PEAKBARS(1,5,2);", {E, E, E, 2, 3, 2, 3}},
      {__LINE__, "R:TROUGH(1,5,1);", {E, E, 10, 10, 10, 10, 10}},
      {__LINE__, "R:TROUGHBARS(1,5,1);", {E, E, 0, 1, 0, 1, 0}},
      {__LINE__, "R:TROUGH(1,5,4);", Series(7, E)},
      // The rising close has no peak inside: its last bar is one.
      {__LINE__, "R:PEAK(3,5,1);", {E, E, E, E, E, E, 18}},
  });
}

TEST(ZigZag, Messages) {
  auto gs = Window({{"close", {10, 11, 12}}});
  testing::RunErrorRows(*gs, {
      {__LINE__, "R:ZIG(C,5);", "ZIG(K,N)参数K:c未定义!"},
      {__LINE__, "R:ZIG(3,NOPE);", "ZIG(K,N)参数N:nope未定义!"},
      // The accepted range is 0 ... 4; the text says 0 to 3.
      {__LINE__, "R:ZIG(5,5);", "ZIG(K,N)参数K:5在0到3之间!"},
      {__LINE__, "R:ZIG(-1,5);", "ZIG(K,N)参数K:-1在0到3之间!"},
      {__LINE__, "R:ZIG(4,5);", "ZIG(K,N)需要开盘价,最高价,最低价,收盘价原始数据!"},  // no volume
      {__LINE__, "R:PEAK(1,5,0);", "PEAK(K,N,M)参数M:0必须大于等于1!"},
      {__LINE__, "R:PEAK(1,5,NOPE);", "PEAK(K,N,M)参数M:nope未定义!"},
      {__LINE__, "R:PEAKBARS(9,5,1);", "PEAKBARS(K,N,M)参数K:9在0到3之间!"},
      {__LINE__, "R:TROUGH(NOPE,5,1);", "TROUGH(K,N,M)参数K:nope未定义!"},
      {__LINE__, "R:TROUGHBARS(4,5,1);", "TROUGHBARS(K,N,M)需要开盘价,最高价,最低价,收盘价原始数据!"},
  });
  // High, low and open read the close on close-only data.
  ASSERT_TRUE(gs->SetProgText("R:ZIG(0,5);", "")) << gs->FErrorString;
  testing::ExpectSeries(testing::Values(gs->check("r")), {10, 11, 12});
}

TEST(Find, RankedExtremesOfTheWindow) {
  auto gs = Window({{"close", {1, 2, 3, 4, 5, 6}},
                    {"eq", {5, 5, 5, 1, 1, 1}},
                    {"gap", {3, E, 2, 4, 1, 6}}});
  testing::RunSeriesRows(*gs, {
      // Warm-up: the smallest value so far, then the second largest of five.
      {__LINE__, "R:FINDHIGH(C,0,5,2);", {1, 1, 2, 3, 4, 5}},
      {__LINE__, "R:FINDHIGHBARS(C,0,5,2);", {0, 1, 1, 1, 1, 1}},
      {__LINE__, "R:FINDLOW(C,0,5,2);", {1, 2, 2, 2, 2, 3}},
      {__LINE__, "R:FINDLOWBARS(C,0,5,2);", {0, 0, 1, 2, 3, 3}},
      // The three bars ending one bar back.
      {__LINE__, "R:FINDHIGH(C,1,3,1);", {E, 1, 2, 3, 4, 5}},
      {__LINE__, "R:FINDLOW(C,2,3,1);", {E, E, 1, 1, 1, 2}},
      {__LINE__, "R:FINDHIGH(C,6,3,1);", Series(6, E)},
      // T above M counts as M.
      {__LINE__, "R:FINDHIGH(C,0,2,9);", {1, 1, 2, 3, 4, 5}},
      // Equal values leave one at a time, the oldest first.
      {__LINE__, "R:FINDHIGH(EQ,0,3,1);", {5, 5, 5, 5, 5, 1}},
      {__LINE__, "R:FINDHIGHBARS(EQ,0,3,1);", {0, 1, 2, 2, 2, 2}},
      // An empty value ranks as the lowest.
      {__LINE__, "R:FINDHIGH(GAP,0,3,3);", {3, E, E, E, 1, 1}},
      {__LINE__, "R:FINDLOW(GAP,0,3,1);", {3, E, E, E, 1, 1}},
      // Counts outside the definition ask for nothing.
      {__LINE__, "R:FINDHIGH(C,-1,3,1);", Series(6, E)},
      {__LINE__, "R:FINDLOW(C,0,0,1);", Series(6, E)},
      {__LINE__, "R:FINDLOWBARS(C,0,3,0);", Series(6, E)},
  });
  testing::RunErrorRows(*gs, {
      {__LINE__, "R:FINDHIGH(5,0,3,1);", "FINDHIGH(X,N,M,T)参数X:5未定义!"},
      {__LINE__, "R:FINDHIGH(C,NOPE,3,1);", "FINDHIGH(X,N,M,T)参数N:nope未定义!"},
      {__LINE__, "R:FINDHIGH(C,0,NOPE,1);", "FindHIGH(X,N,M,T)参数M:nope未定义!"},
      {__LINE__, "R:FINDHIGH(C,0,3,NOPE);", "FindHIGH(X,N,M,T)参数T:nope未定义!"},
      {__LINE__, "R:FINDLOW(C,0,3,NOPE);", "FINDLOW(X,N,M,T)参数T:nope未定义!"},
      {__LINE__, "R:FINDHIGHBARS(NOPE,0,3,1);", "FindHIGHBARS(X,N,M,T)参数X:nope未定义!"},
      {__LINE__, "R:FINDHIGHBARS(C,NOPE,3,1);", "FindHIGHBARS((X,N,M,T)参数N:nope未定义!"},
      {__LINE__, "R:FINDHIGHBARS(C,0,C,1);", "FindHIGHBARS((X,N,M,T)参数M:c未定义!"},
      {__LINE__, "R:FINDLOWBARS(C,0,3,C);", "FINDLOWBARS(X,N,M,T)参数T:c未定义!"},
  });
}

// The sorted window against sorting each window afresh, with ties and
// empty values: rank by value, equal values oldest first.
TEST(Find, AgreesWithSortingEachWindow) {
  std::mt19937 rng(11);
  const int bars = 300;
  Series x(bars);
  for (double& v : x) v = rng() % 9 == 0 ? E : static_cast<double>(rng() % 6);
  auto gs = Window({{"close", x}});
  for (auto [n, m, t] : {std::tuple{0, 5, 2}, std::tuple{3, 10, 4}, std::tuple{1, 1, 1}, std::tuple{0, 40, 40}}) {
    for (bool high : {true, false}) {
      SCOPED_TRACE(::testing::Message() << n << "," << m << "," << t << (high ? " high" : " low"));
      Series values(bars, E), ages(bars, E);
      for (int s = 0; s + n < bars; ++s) {
        std::vector<std::pair<double, int>> w;
        for (int j = std::max(0, s - m + 1); j <= s; ++j) w.emplace_back(x[j], j);
        std::stable_sort(w.begin(), w.end(), [high](auto a, auto b) { return high ? a.first > b.first : a.first < b.first; });
        const auto& e = w[std::min<size_t>(s < t ? s : t - 1, w.size() - 1)];
        values[s + n] = e.first;
        ages[s + n] = s + n - e.second;
      }
      const std::string call = std::string(high ? "FINDHIGH" : "FINDLOW") + "(C," + std::to_string(n) + "," +
                               std::to_string(m) + "," + std::to_string(t) + ")";
      ASSERT_TRUE(gs->SetProgText("A:" + call + "; B:" + std::string(high ? "FINDHIGHBARS" : "FINDLOWBARS") +
                                      call.substr(high ? 8 : 7) + ";",
                                  ""))
          << gs->FErrorString;
      EXPECT_EQ(testing::Values(gs->check("a")), values);
      EXPECT_EQ(testing::Values(gs->check("b")), ages);
    }
  }
}

}  // namespace
}  // namespace tessaly
