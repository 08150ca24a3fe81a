// COST and WINNER: the price levels, a hand-worked table, and agreement with
// the plain definition (an ordered map of levels walked from the lowest) on
// longer series: everyday prices, a sweep past the 20 001-level cap, a bar
// far off the others and a negative volume.
//
// The random series use volumes in hundreds, so every share is a whole
// number and sums are exact whatever their order: the handler's results
// must then equal the plain definition's exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

#include "formula/builtins/pricelevels.h"
#include "formula/tgs.h"
#include "tests/formula/rows.h"

namespace tessaly {
namespace {

using testing::Series;
constexpr double E = kEmptyValue;

struct Quotes {
  Series low, high, vol;
};

std::unique_ptr<TGS> Window(const Quotes& q) {
  auto gs = std::make_unique<TGS>();
  Series close(q.low.size());
  for (size_t i = 0; i < close.size(); ++i) close[i] = (q.low[i] + q.high[i]) / 2;
  testing::AddSeries(*gs, "close", close);
  testing::AddSeries(*gs, "low", q.low);
  testing::AddSeries(*gs, "high", q.high);
  testing::AddSeries(*gs, "vol", q.vol);
  return gs;
}

TEST(PriceLevels, RoundToATenthHalvesToEven) {
  const struct {
    int line;
    double price, level;
  } rows[] = {
      {__LINE__, 10.04, 10.0}, {__LINE__, 10.06, 10.1},
      {__LINE__, 10.25, 10.2},  // 102.5 -> 102
      {__LINE__, 10.75, 10.8},  // 107.5 -> 108
      {__LINE__, 10.35, 10.4},  // 10.35 x 10 is 103.5 in binary as well
      {__LINE__, -10.25, -10.2}, {__LINE__, 0.05, 0.0}, {__LINE__, 0.15, 0.2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line);
    EXPECT_EQ(PriceLevelTable::PriceOf(PriceLevelTable::KeyOf(r.price)), r.level);
  }
}

// Bar 0: 10 ... 12.5 by 0.25 (exact in binary), ten slices of 10 on the
// levels 10.0 10.2 10.5 10.8 11.0 11.2 11.5 11.8 12.0 12.2 (10.25 -> 10.2,
// 10.75 -> 10.8, ...). Bar 1: one price, volume 100 counted in T only.
// Bar 2: 10 ... 11.25 by 0.125, ten slices of 30 on 10.0 10.1 10.2 10.4
// 10.5 10.6 10.8 10.9 11.0 11.1. T = 100, 200, 500.
TEST(CostDistribution, HandWorkedTable) {
  auto gs = Window({{10, 11, 10}, {12.5, 11, 11.25}, {100, 100, 300}});
  testing::RunSeriesRows(*gs, {
      // Bar 0: below 11.5 lie 60 of 100 (below 11.2 exactly 50, not more).
      // Bar 1: the table holds 100 of T = 200, never more than half.
      // Bar 2: below 11.0 lie 40+30+40+30+40+30+40+30 = 280 of 500.
      {__LINE__, "R:COST(50);", {11.5, E, 11.0}},
      {__LINE__, "R:COST(20);", {10.8, 11.2, 10.4}},
      {__LINE__, "R:COST(0);", {10.2, 10.2, 10.1}},  // nothing below the lowest level
      {__LINE__, "R:COST(100);", {E, E, E}},
      // Above every level: the table's volume over T. WINNER slices bar 2 in
      // steps of 0.0125, and a hundred of them added up fall short of 11.25:
      // a 101st slice puts 3 more in the table, 403 of 500.
      {__LINE__, "R:WINNER(100);", {1, 0.5, 0.806}},
      {__LINE__, "R:WINNER(9.9);", {0, 0, 0}},
      {__LINE__, "R:COST(DRAWNULL);", {E, E, E}},  // an empty N
  });
}

TEST(CostDistribution, EmptyUntilALevelQualifies) {
  // One-price bars add no level; a first bar without volume has T = 0.
  auto gs = Window({{10, 10, 10, 11}, {10, 10, 12.5, 12}, {0, 100, 100, 0}});
  testing::RunSeriesRows(*gs, {
      {__LINE__, "R:COST(50);", {E, E, E, E}},
      // Below 10.5 lie 20 of 200, not more than 10 %; below 10.8 lie 30.
      {__LINE__, "R:COST(10);", {E, E, 10.8, 10.8}},
      {__LINE__, "R:WINNER(100);", {0, 0, 0.5, 0.5}},
  });
  testing::RunErrorRows(*gs, {
      {__LINE__, "R:COST(NOPE);", "COST(N)参数N:nope未定义!"},
      {__LINE__, "R:WINNER(NOPE);", "WINNER(N)参数N:nope未定义!"},
  });
  auto closeOnly = std::make_unique<TGS>();
  testing::AddSeries(*closeOnly, "close", {1, 2});
  testing::RunErrorRows(*closeOnly, {
      {__LINE__, "R:COST(50);", "COST(N)需要最高，最低，成交量三种原始数据!"},
      {__LINE__, "R:WINNER(C);", "WINNER(N)需要最高，最低，成交量三种原始数据!"},
  });
}

// The plain definition, slice by slice.
struct Plain {
  std::map<int64_t, double> levels;
  double total = 0;

  void Add(double low, double high, double vol, int slices) {
    total += vol;
    const double share = vol / slices, step = (high - low) / slices;
    for (double p = low; p < high; p += step) {
      const int64_t key = static_cast<int64_t>(std::nearbyint(p * 10));
      if (auto it = levels.find(key); it != levels.end()) {
        it->second += share;
      } else if (levels.size() < 20001) {
        levels[key] = share;
      }
    }
  }
  double Cost(double n) const {
    double c = 0;
    for (const auto& [key, v] : levels) {
      if (c / total > n / 100) return key / 10.0;
      c += v;
    }
    return E;
  }
  double Winner(double price) const {
    if (total == 0) return 0;
    double s = 0;
    for (const auto& [key, v] : levels) {
      if (key / 10.0 <= price) s += v;
    }
    return s / total;
  }
};

void ExpectPlain(const Quotes& q, const char* what) {
  SCOPED_TRACE(what);
  auto gs = Window(q);
  const int bars = static_cast<int>(q.low.size());
  Series n(bars);
  for (int i = 0; i < bars; ++i) n[i] = i % 5 == 4 ? E : 5 + (i * 7) % 90;
  testing::AddSeries(*gs, "n", n);
  ASSERT_TRUE(gs->SetProgText("A:COST(50); B:COST(N); C1:WINNER(C); D:WINNER(12.3);", "")) << gs->FErrorString;
  Plain cost, winner;
  Series a(bars), b(bars), c(bars), d(bars);
  for (int t = 0; t < bars; ++t) {
    cost.Add(q.low[t], q.high[t], q.vol[t], 10);
    winner.Add(q.low[t], q.high[t], q.vol[t], 100);
    a[t] = cost.Cost(50);
    b[t] = n[t] == E ? E : cost.Cost(n[t]);
    c[t] = winner.Winner((q.low[t] + q.high[t]) / 2);
    d[t] = winner.Winner(12.3);
  }
  EXPECT_EQ(testing::Values(gs->check("a")), a);
  EXPECT_EQ(testing::Values(gs->check("b")), b);
  EXPECT_EQ(testing::Values(gs->check("c1")), c);
  EXPECT_EQ(testing::Values(gs->check("d")), d);
}

Quotes RandomWalk(int bars, double start, double spread, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> move(-0.03, 0.03), width(0, spread);
  Quotes q;
  double c = start;
  for (int i = 0; i < bars; ++i) {
    c = std::max(1.0, c * (1 + move(rng)));
    const double w = width(rng) * c;
    q.low.push_back(c - w / 2);
    q.high.push_back(i % 17 == 0 ? c - w / 2 : c + w / 2);  // some one-price bars
    q.vol.push_back(100.0 * (1 + rng() % 500));
  }
  return q;
}

TEST(CostDistribution, AgreesWithThePlainDefinition) {
  ExpectPlain(RandomWalk(1500, 12, 0.06, 1), "everyday prices");

  // Up from 10 to about 3000 and back: far more than 20 001 levels, so
  // later shares for new levels are dropped.
  Quotes sweep;
  for (int i = 0; i < 3000; ++i) {
    const double c = 10 + (i < 1500 ? i : 3000 - i) * 2.0;
    sweep.low.push_back(c - 1.5);
    sweep.high.push_back(c + 1.5);
    sweep.vol.push_back(100.0 * (1 + i % 7));
  }
  ExpectPlain(sweep, "past the level cap");

  Quotes outlier = RandomWalk(300, 12, 0.06, 2);
  outlier.high[150] = 200000;  // a damaged bar: the table keeps a sorted list
  ExpectPlain(outlier, "a bar far off the others");

  Quotes negative = RandomWalk(300, 12, 0.06, 3);
  negative.vol[100] = -50000;
  ExpectPlain(negative, "a negative volume");
}

// A bar holding the empty value (or no finite price) adds neither levels
// nor volume; a range too narrow to step through ends its bar.
TEST(CostDistribution, UnusableBarsAddNothing) {
  auto gs = Window({{10, E, 10, 1e15, 1e9}, {12.5, 11, 12.5, 2e15, 1e9 + 1e-6}, {100, 100, E, 100, 100}});
  testing::RunSeriesRows(*gs, {
      {__LINE__, "R:WINNER(100);", {1, 1, 1, 1, 100.0 / 200}},
      {__LINE__, "R:COST(50);", {11.5, 11.5, 11.5, 11.5, E}},
  });
}

}  // namespace
}  // namespace tessaly
