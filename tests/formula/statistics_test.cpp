// Statistics, regression and turnover built-ins: the table of N = 0, 1 and
// N >= 2, empty values inside windows, agreement with the plain two-pass
// definitions on a long series, and the failures (most of them silent).
// Also: a market-index file far larger than any window.
//
// Hand-worked values show their arithmetic; the long-series references are
// computed here from the textbook formulas, within 1e-9 relative.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "formula/tgs.h"
#include "tests/formula/rows.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::Series;
constexpr double E = kEmptyValue;

std::unique_ptr<TGS> Window(std::initializer_list<std::pair<const char*, Series>> series) {
  auto gs = std::make_unique<TGS>();
  for (const auto& [name, v] : series) testing::AddSeries(*gs, name, v);
  return gs;
}

TEST(Statistics, CountsZeroOneAndMore) {
  // close 1 2 4 7: means of 2 are 1.5 3 5.5, of squares 2.5 10 32.5, so
  // V(2) = 0.25 1 2.25 from bar 1; the running V(0) over 1, 1 2, 1 2 4, ...
  // is 0, 0.25, 7 - 49/9 = 14/9, 17.5 - 12.25 = 5.25.
  auto gs = Window({{"close", {1, 2, 4, 7}}});
  testing::RunSeriesRows(*gs, {
      {__LINE__, "R:VARP(C,2);", {E, 0.25, 1, 2.25}},
      {__LINE__, "R:VAR(C,2);", {E, 0.5, 2, 4.5}},
      {__LINE__, "R:STD(C,2);", {E, std::sqrt(0.5), std::sqrt(2.0), std::sqrt(4.5)}},
      {__LINE__, "R:STDP(C,2);", {E, 0.5, 1, 1.5}},
      {__LINE__, "R:DEVSQ(C,2);", {E, 0.5, 2, 4.5}},
      // N = 0: the series itself, or the running statistics from bar 0.
      {__LINE__, "R:STD(C,0);", {1, 2, 4, 7}},
      {__LINE__, "R:VAR(C,0);", {1, 2, 4, 7}},
      {__LINE__, "R:DEVSQ(C,0);", {1, 2, 4, 7}},
      {__LINE__, "R:VARP(C,0);", {0, 0.25, 14.0 / 9, 5.25}},
      {__LINE__, "R:STDP(C,0);", {0, 0.5, std::sqrt(14.0 / 9), std::sqrt(5.25)}},
      // N = 1: zero wherever defined.
      {__LINE__, "R:STD(C,1);", {0, 0, 0, 0}},
      {__LINE__, "R:VAR(C,1);", {0, 0, 0, 0}},
      {__LINE__, "R:DEVSQ(C,1);", {0, 0, 0, 0}},
      {__LINE__, "R:STD(C,5);", Series(4, E)},  // a window longer than the data
      {__LINE__, "R:STD(C,-1);", Series(4, E)},
      // |1-1.5| + |2-1.5| = 1 over 2; then 1, 1.5.
      {__LINE__, "R:AVEDEV(C,2);", {E, 0.5, 1, 1.5}},
      {__LINE__, "R:AVEDEV(C,1);", {0, 0, 0, 0}},
  });
}

TEST(Statistics, EmptyValuesInsideAWindow) {
  // Bars 2 and 4 are the windows of three that end or start on the hole;
  // bar 3 holds it inside: (2 + 4) / 3 = 2 and (4 + 16) / 3 = 20/3, so
  // V = 20/3 - 4 = 8/3. Later windows no longer contain it: 4 5 6 -> 2/3.
  auto gs = Window({{"close", {1, 2, E, 4, 5, 6, 7}}});
  testing::RunSeriesRows(*gs, {
      {__LINE__, "R:VARP(C,3);", {E, E, E, 8.0 / 3, E, 2.0 / 3, 2.0 / 3}},
      // m = 2 on bar 3: (|2-2| + |4-2|) / 3.
      {__LINE__, "R:AVEDEV(C,3);", {E, E, E, 2.0 / 3, E, 2.0 / 3, 2.0 / 3}},
      {__LINE__, "R:STD(C,0);", {1, 2, E, 4, 5, 6, 7}},
      // Running means from bar 0 count the hole in i + 1: 7/4 and 21/4 on bar 3.
      {__LINE__, "R:VARP(C,0);",
       {0, 0.25, E, 21.0 / 4 - 49.0 / 16, 46.0 / 5 - 144.0 / 25, 82.0 / 6 - 9, 131.0 / 7 - 625.0 / 49}},
  });
}

// Five equal values after others: the running sums leave V a hair below 0
// (-2.8e-14); the roots read it as 0.
TEST(Statistics, EqualValuesHaveNoDeviation) {
  auto gs = Window({{"close", {11.81, 16.24, 2.2, 2.2, 2.2, 2.2, 2.2}}});
  ASSERT_TRUE(gs->SetProgText("A:VARP(C,5); B:STD(C,5); D:STDP(C,5);", "")) << gs->FErrorString;
  ASSERT_LT(gs->check("a")->value[6], 0);  // the case this test is about
  EXPECT_EQ(gs->check("b")->value[6], 0);
  EXPECT_EQ(gs->check("d")->value[6], 0);
}

TEST(Statistics, AgreeWithTwoPassDefinitionsOnALongSeries) {
  const testing::Bars b = testing::WaveBars(500);
  TGS gs;
  testing::Feed(gs, b);
  const int n = 20;
  ASSERT_TRUE(gs.SetProgText("A:STD(C,20); B:VARP(C,20); D:AVEDEV(C,20); F:FORCAST(C,20); S:SLOPE(C,20);", ""))
      << gs.FErrorString;
  for (int i = n - 1; i < 500; ++i) {
    SCOPED_TRACE(i);
    double mean = 0;
    for (int j = i - n + 1; j <= i; ++j) mean += b.close[j];
    mean /= n;
    double sq = 0, dev = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int j = i - n + 1; j <= i; ++j) {
      const double d = b.close[j] - mean, x = j - (i - n);
      sq += d * d, dev += std::fabs(d);
      sx += x, sy += b.close[j], sxx += x * x, sxy += x * b.close[j];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx), at = (sy - slope * sx) / n + slope * n;
    auto near = [](double got, double want) { EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want))); };
    near(gs.check("a")->value[i], std::sqrt(sq / (n - 1)));
    near(gs.check("b")->value[i], sq / n);
    near(gs.check("d")->value[i], dev / n);
    near(gs.check("f")->value[i], at);
    near(gs.check("s")->value[i], slope);
  }
}

TEST(Regression, LineThroughTheLastPoints) {
  // Closes 1 2 4 at x = 1 2 3: slope (3) / 2 = 1.5, mean 7/3, and the line
  // at x = 3 is 7/3 + 1.5 = 3.8333...
  auto gs = Window({{"close", {1, 2, 4, 5}}});
  testing::RunSeriesRows(*gs, {
      {__LINE__, "R:SLOPE(C,3);", {E, E, 1.5, 1.5}},
      {__LINE__, "R:FORCAST(C,3);", {E, E, 23.0 / 6, 31.0 / 6}},
      {__LINE__, "R:FORCAST(C,5);", Series(4, E)},  // fewer bars than N
      {__LINE__, "R:SLOPE(C,1E12);", Series(4, E)},
  });
  // The second valid value stands on bar 2; a window over the hole takes it
  // as -10000000.
  auto gap = Window({{"close", {E, 1, 2, E, 4, 6}}});
  testing::RunSeriesRows(*gap, {{__LINE__, "R:SLOPE(C,2);", {E, E, 1, -10000002, 10000004, 2}}});
  testing::RunErrorRows(*gs, {
      {__LINE__, "R:FORCAST(5,3);", "FORCAST(X,N)参数X:5未定义!"},
      {__LINE__, "R:FORCAST(C,NOPE);", "FORCAST(X,N)参数N:nope未定义!"},
      {__LINE__, "R:FORCAST(C,1.9);", "FORCAST(X,N)参数N必须大于1!"},
      {__LINE__, "R:SLOPE(NOPE,3);", "SLOPE(X,N)参数X:nope未定义!"},
      {__LINE__, "R:SLOPE(C,C);", "SLOPE(X,N)参数N:c未定义!"},
      {__LINE__, "R:SLOPE(C,-4);", "SLOPE(X,N)参数N必须大于1!"},
      // The dispersion functions fail without a message of their own.
      {__LINE__, "R:STD(5,3);", ""},
      {__LINE__, "R:VAR(C,NOPE);", ""},
      {__LINE__, "R:AVEDEV(NOPE,3);", ""},
      {__LINE__, "R:AVEDEV(C,0);", "AVEDEV(X,N)参数N:0必须大于等于1!"},
  });
}

// Capital 10 000 (x 100 shares): turnover b = vol / 100.
//   bar 0: b = 0.1, A = B = 0.1, so 0
//   bar 1: b = 0.2, A = 0.2 + 0.8 x 12/13 x 0.1, B = 0.2 + 0.8 x 0.8 x 0.1
TEST(Lfs, TurnoverOscillator) {
  auto gs = Window({{"close", {1, 1, 1}}, {"vol", {10, 20, 0}}});
  testing::RunErrorRows(*gs, {{__LINE__, "R:LFS;", "LFS需要提供FINANCE原始数据!"}});
  auto finance = std::make_shared<TFINANCE>();
  finance->value[7] = 10000;
  gs->SetFinance(finance);
  const double a1 = 0.2 + 0.8 * 12 / 13 * 0.1, b1 = 0.2 + 0.8 * 0.8 * 0.1;
  const double a2 = 12.0 / 13 * a1, b2 = 0.8 * b1;
  testing::RunSeriesRows(*gs, {
      {__LINE__, "R:LFS;", {0, (1 - b1 / a1) * 100, (1 - b2 / a2) * 100}},
      {__LINE__, "R:LFS();", {0, (1 - b1 / a1) * 100, (1 - b2 / a2) * 100}},
  });
  finance->value[7] = 0;  // no capital: no turnover
  testing::RunSeriesRows(*gs, {{__LINE__, "R:LFS;", Series(3, E)}});
  auto noVolume = Window({{"close", {1, 2}}});
  noVolume->SetFinance(finance);
  testing::RunErrorRows(*noVolume, {{__LINE__, "R:LFS;", "LFS需要提供成交量VOL的原始数据!"}});
}

// A file of some 16 GB (sparse, so nothing is written) serves a window by
// its last records only; a file cut inside its last record drops that
// record.
TEST(MarketIndexFiles, HugeOrTruncatedFilesServeTheLastDays) {
  testing::TempDir home;
  auto window = [&home] {
    auto gs = std::make_unique<TGS>();
    testing::AddSeries(*gs, "close", {1, 2, 3});
    gs->FHomeDir = home.path().string();
    gs->StkLabel = "600000";
    return gs;
  };
  const auto path = home.path() / "999999.bin";
  std::ofstream(path, std::ios::binary).put('\0');
  std::filesystem::resize_file(path, (uint64_t{1} << 34) + 7);
  auto huge = window();
  const Tbian* c = huge->check("indexc");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(testing::Values(c), Series(3, 0));
  std::filesystem::resize_file(path, 3 * 32 + 31);
  EXPECT_NE(window()->check("indexc"), nullptr);
  std::filesystem::resize_file(path, 2 * 32 + 31);
  EXPECT_EQ(window()->check("indexo"), nullptr);
}

}  // namespace
}  // namespace tessaly
