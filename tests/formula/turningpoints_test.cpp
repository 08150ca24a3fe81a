// The turning-point scan and the zigzag series dopen ... dvol built on it.
#include <gtest/gtest.h>

#include <random>

#include "base/emptyvalue.h"
#include "formula/tgs.h"
#include "formula/turningpoints.h"

namespace tessaly {
namespace {

constexpr double E = kEmptyValue;

std::vector<double> Scan(const std::vector<double>& x, double percent) {
  std::vector<double> r(x.size());
  TurningPointScan(x.data(), x.data(), static_cast<int>(x.size()), percent, r.data());
  return r;
}

TEST(TurningPoints, Table) {
  struct Row {
    int line;
    std::vector<double> x;
    double percent;
    std::vector<double> turns;
  };
  const Row rows[] = {
      // A steady rise has no turning point inside: first and last bar only.
      {__LINE__, {1, 2, 3, 4, 5}, 5, {1, E, E, E, 5}},
      // Up more than 10 %, then down more than 10 %: the top is a turning point.
      {__LINE__, {1, 2, 3, 4, 3, 2, 1}, 10, {1, E, E, 4, E, E, 1}},
      // Moves below the percentage are no turning points.
      {__LINE__, {10, 10.5, 10.2, 10.6, 10.3}, 10, {10, E, E, E, 10.3}},
      // Empty bars are skipped.
      {__LINE__, {1, E, 4, 3, E, 1}, 10, {1, E, 4, E, E, 1}},
      {__LINE__, {7}, 5, {7}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << r.line);
    EXPECT_EQ(Scan(r.x, r.percent), r.turns);
  }
}

TEST(TurningPoints, InterpolationDrawsTheZigzag) {
  std::vector<double> r = {1, E, E, 4, E, E, 1};
  InterpolateTurningPoints(r.data(), 7);
  EXPECT_EQ(r, (std::vector<double>{1, 2, 3, 4, 3, 2, 1}));
  std::vector<double> open = {E, 2, E, 6, E};  // nothing to join at the ends
  InterpolateTurningPoints(open.data(), 5);
  EXPECT_EQ(open, (std::vector<double>{E, 2, 4, 6, E}));
}

// Zero and negative values (damaged bars, or a series that is no price)
// must not send the scan back behind itself for ever.
TEST(TurningPoints, EndsOnAnyValues) {
  std::mt19937 rng(2);
  for (int t = 0; t < 200; ++t) {
    std::vector<double> x(50);
    for (double& v : x) v = static_cast<int>(rng() % 7) - 3;
    const std::vector<double> r = Scan(x, 0.001);
    EXPECT_EQ(r.size(), x.size());
  }
}

TEST(TurningPoints, DerivedSeriesFollowTheirPriceSeries) {
  TGS gs;
  const double close[] = {1, 2, 3, 4, 3, 2, 1, 2};
  gs.AddAll("close", close, 8);
  const Tbian* d = gs.check("DCLOSE");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->len, 8);
  EXPECT_EQ(std::vector<double>(d->value.begin(), d->value.begin() + 8),
            (std::vector<double>{1, 2, 3, 4, 3, 2, 1, 2}));
  EXPECT_EQ(gs.check("dvol"), nullptr);  // no volume series, no dvol
}

}  // namespace
}  // namespace tessaly
