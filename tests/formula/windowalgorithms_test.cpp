// The built-ins that use a faster algorithm than their definition (blocks
// for HHV/LLV, a monotonic queue for their BARS variants, a stack for
// TOPRANGE/LOWRANGE, a "next signal" table for BARSSINCEN, one backward
// sweep for BACKSET, prefix sums for SUM, MA and the early WMA bars,
// precomputed weights for EMA and SMA) must give what the definition gives:
// exactly where they pick values, within rounding where they add them. Each is compared here with the
// definition written out plainly, on random series with empty values, tied
// values, and counts that are constant, a parameter's constant series, or
// different on every bar (empty, 0 and beyond the data included).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/emptyvalue.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"

namespace tessaly {
namespace {

constexpr double E = kEmptyValue;
using Series = std::vector<double>;
// The plain definition: the result of bar i given X and the count series.
using Plain = std::function<double(const Series& x, const Series& n, int i)>;

bool Valid(double v) { return v != E; }

// Values on a grid of halves so that ties occur (or signals 0 and 1); about
// one bar in eight empty, and a run of empty bars at the start as a
// warming-up input has.
Series RandomSeries(std::mt19937& rng, int n, bool signals = false) {
  std::uniform_int_distribution<int> step(-4, 4), hole(0, 7), flip(0, 2);
  Series x;
  double v = 20;
  for (int i = 0; i < n; ++i) {
    v += step(rng) * 0.5;
    x.push_back(i < 3 || hole(rng) == 0 ? E : signals ? (flip(rng) == 0 ? 1 : 0) : v);
  }
  return x;
}

Series RandomCounts(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> pick(-2, 12);
  Series c;
  for (int i = 0; i < n; ++i) {
    int k = pick(rng);
    c.push_back(k == -2 ? -3 : k == -1 ? E : k == 12 ? n + 5 : k);  // negative, empty, 0 ... 11, beyond the data
  }
  return c;
}

class WindowAlgorithms : public ::testing::Test {
 protected:
  // Runs text over X (and the count series NV) and compares output line R
  // with the plain definition on every bar.
  void Check(const std::string& text, const Series& x, const Series& n, const Plain& plain, double tolerance = 0) {
    TGS gs;
    Series date(x.size());
    for (size_t i = 0; i < x.size(); ++i) date[i] = 20000101 + static_cast<double>(i);
    const int len = static_cast<int>(x.size());
    gs.AddAll("date", date.data(), len);
    gs.AddAll("close", date.data(), len);
    gs.AddAll("x", x.data(), len);
    gs.AddAll("nv", n.data(), len);
    ASSERT_TRUE(gs.SetProgText(text, "")) << gs.FErrorString;
    Series got = testing::Values(gs.check("r"));
    ASSERT_EQ(got.size(), x.size());
    for (int i = 0; i < len; ++i) {
      double want = plain(x, n, i);
      if (tolerance == 0 || !Valid(want) || !Valid(got[i])) {
        ASSERT_EQ(got[i], want) << "bar " << i;
      } else {
        ASSERT_NEAR(got[i], want, tolerance * std::max(1.0, std::fabs(want))) << "bar " << i;
      }
    }
  }

  // Every shape of count: the constant k, a parameter holding k, and NV.
  void CheckAllCounts(const char* func, const Plain& plain, double tolerance = 0, bool signals = false) {
    std::mt19937 rng(20240915);
    for (int len : {1, 2, 9, 300}) {
      for (int k : {1, 2, 3, 7, 40, 400}) {
        SCOPED_TRACE(::testing::Message() << func << " len " << len << " N " << k);
        Series x = RandomSeries(rng, len, signals);
        Series constant(len, k);
        std::string call = std::string(func) + "(X,";
        Check("R:" + call + std::to_string(k) + ");", x, constant, plain, tolerance);
        Check("K:=INPUT(1,1000," + std::to_string(k) + "," + std::to_string(k) + "); R:" + call + "K);", x, constant,
              plain, tolerance);
        Check("R:" + call + "NV);", x, RandomCounts(rng, len), plain, tolerance);
      }
    }
  }
};

// HHV, LLV, HHVBARS, LLVBARS as defined: bar 0 and an empty X give X[i]
// (BARS: 0); an empty count gives X[0] (BARS: empty); a count of 0 on a bar
// takes the bar itself; otherwise the oldest extreme of the window, LLV
// counting empty values as numbers and HHV skipping them.
Plain Extreme(bool high, bool bars) {
  return [high, bars](const Series& x, const Series& n, int i) -> double {
    if (Valid(n[i]) && n[i] < 0) return E;
    if (i == 0 || !Valid(x[i])) return bars ? 0 : x[i];
    if (!Valid(n[i])) return bars ? E : x[0];
    long long k = static_cast<long long>(n[i]);
    int best = i;
    if (k > 0) {
      int lo = static_cast<int>(std::max<long long>(0, i - k + 1));
      best = -1;
      for (int j = lo; j <= i; ++j) {
        if (high && !Valid(x[j])) continue;
        if (best < 0 || (high ? x[j] > x[best] : x[j] < x[best])) best = j;
      }
    }
    return bars ? i - best : x[best];
  };
}

TEST_F(WindowAlgorithms, ExtremesMatchTheirDefinition) {
  CheckAllCounts("HHV", Extreme(true, false));
  CheckAllCounts("LLV", Extreme(false, false));
  CheckAllCounts("HHVBARS", Extreme(true, true));
  CheckAllCounts("LLVBARS", Extreme(false, true));
}

TEST_F(WindowAlgorithms, CountersMatchTheirDefinition) {
  // BARSSINCEN: i - j for the first j in i-N ... i (from 0 when N >= i) with
  // X[j] != 0; empty on bar 0 and when there is none.
  CheckAllCounts(
      "BARSSINCEN",
      [](const Series& x, const Series& n, int i) -> double {
        if (i == 0 || !Valid(n[i]) || n[i] < 0) return E;
        long long k = static_cast<long long>(n[i]);
        for (long long j = k < i ? i - k : 0; j <= i; ++j) {
          if (x[j] != 0) return static_cast<double>(i - j);
        }
        return E;
      },
      0, /*signals=*/true);
  // BACKSET, walked forward as defined on a result of zeros.
  CheckAllCounts(
      "BACKSET",
      [](const Series& x, const Series& n, int i) -> double {
        Series r(x.size(), 0);
        for (int b = 0; b < static_cast<int>(x.size()); ++b) {
          if (!Valid(n[b]) || x[b] != 1 || n[b] < 1) continue;
          for (long long j = b; j >= 0 && j > b - static_cast<long long>(n[b]); --j) r[j] = 1;
        }
        return r[i];
      },
      0, /*signals=*/true);
  // TOPRANGE / LOWRANGE: bars directly before i below (above) X[i].
  std::mt19937 rng(7);
  for (bool top : {true, false}) {
    Series x = RandomSeries(rng, 400);
    Check(top ? "R:TOPRANGE(X);" : "R:LOWRANGE(X);", x, Series(400, 0), [top](const Series& v, const Series&, int i) {
      if (!Valid(v[i])) return 0.0;
      int count = 0;
      for (int j = i - 1; j >= 0 && (top ? v[j] < v[i] : v[j] > v[i]); --j) ++count;
      return static_cast<double>(count);
    });
  }
}

TEST_F(WindowAlgorithms, SumsMatchTheirDefinition) {
  // SUM: the valid values of the last N bars (from bar 0 for N <= 0 or an
  // empty count), empty on an empty bar. A constant N keeps a running sum,
  // so it agrees to rounding; a series N adds each window in order.
  CheckAllCounts(
      "SUM",
      [](const Series& x, const Series& n, int i) -> double {
        if (!Valid(x[i])) return E;
        long long k = Valid(n[i]) ? static_cast<long long>(n[i]) : 0;
        double s = 0;
        for (long long j = k > 0 ? std::max<long long>(0, i - k + 1) : 0; j <= i; ++j) s += Valid(x[j]) ? x[j] : 0;
        return s;
      },
      1e-9);
  // MA, as its definition keeps it: a running sum of the valid values, empty
  // during the warm-up and where the window's oldest or newest bar is empty.
  CheckAllCounts(
      "MA",
      [](const Series& x, const Series& n, int i) -> double {
        double s = 0, r = E;
        for (int b = 0; b <= i; ++b) {
          r = E;
          if (!Valid(n[b])) continue;
          long long k = static_cast<long long>(n[b]);
          bool valid = Valid(x[b]);
          if (valid) s += x[b];
          if (k < 0) continue;
          if (k == 0) {
            r = s / (b + 1);
          } else if (b >= k - 1 && Valid(x[b - k + 1])) {
            r = valid ? s / k : E;
            s -= x[b - k + 1];
          }
        }
        return r;
      },
      1e-9);
  // WMA: weights N ... 1 over the last N bars, 1 ... i+1 over all bars
  // before bar N; empty when the window holds an empty value.
  CheckAllCounts("WMA", [](const Series& x, const Series& n, int i) -> double {
    if (!Valid(n[i]) || n[i] < 0) return E;
    long long k = static_cast<long long>(n[i]);
    long long lo = i < k ? 0 : i - k + 1;
    if (k == 0 && i >= k) return E;
    for (long long j = lo; j <= i; ++j) {
      if (!Valid(x[j])) return E;
    }
    double s = 0;
    if (i < k) {
      for (int j = 0; j <= i; ++j) s += (j + 1.0) * x[j];
      return s / ((i + 1.0) * (i + 2.0) / 2);
    }
    for (long long j = 0; j < k; ++j) s += static_cast<double>(k - j) * x[i - j];
    return s / (k * (k + 1.0) / 2);
  });
}

// EMA and SMA with one count for all bars use precomputed weights, two bars a
// step; the definition divides bar by bar. Both restart after an empty bar.
TEST_F(WindowAlgorithms, RecursionsMatchTheirDefinition) {
  std::mt19937 rng(11);
  for (int len : {1, 2, 3, 300}) {
    for (int k : {1, 2, 6, 26, 500}) {
      SCOPED_TRACE(::testing::Message() << "len " << len << " N " << k);
      Series x = RandomSeries(rng, len);
      auto recursion = [&](int n, const std::function<double(double, double)>& step) {
        return [n, step](const Series& v, const Series&, int i) -> double {
          double y = E;
          for (int b = 0; b <= i; ++b) {
            y = !Valid(v[b]) ? E : b == 0 || !Valid(y) ? v[b] : step(v[b], y);
          }
          return n < 0 ? E : y;
        };
      };
      const int capped = std::min(k, len - 1);  // a constant N is capped at n-1
      Check("R:EMA(X," + std::to_string(k) + ");", x, Series(len, k),
            recursion(capped, [capped](double v, double y) { return (2 * v + (capped - 1) * y) / (capped + 1); }),
            1e-12);
      Check("K:=INPUT(1,1000," + std::to_string(k) + "," + std::to_string(k) + "); R:EMA(X,K);", x, Series(len, k),
            recursion(k, [k](double v, double y) { return (2 * v + (k - 1) * y) / (k + 1); }), 1e-12);
      Check("R:SMA(X," + std::to_string(k) + ",2);", x, Series(len, k),
            recursion(k, [k](double v, double y) { return (2 * v + (k - 2) * y) / k; }), 1e-12);
    }
  }
}

}  // namespace
}  // namespace tessaly
