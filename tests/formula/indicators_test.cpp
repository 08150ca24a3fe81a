// The built-in indicator catalogue run over a fixed bar set: every formula
// runs, and the output lines of the classic indicators agree on every bar
// with values computed here from their textbook definitions.
//
// Reference conventions (the system's own, stated once): an EMA or SMA
// starts from the first value; REF(C,1) on bar 0 is C[0]; a division by 0
// and any arithmetic with an empty operand give the empty value; MA is empty
// for its first N-1 bars; STD is the sample standard deviation (N-1).
// Tolerance: 1e-9 relative (1e-7 for BOLL, whose deviation the engine forms
// from running means of X and X²).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "base/emptyvalue.h"
#include "formula/funcstr.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"

namespace tessaly {
namespace {

constexpr double E = kEmptyValue;
using Series = std::vector<double>;
constexpr int kBars = 400;

bool Valid(double v) { return v != E; }

// A seeded random walk of daily bars, with a two-bar stretch of one-price
// bars (open = high = low = close), as limit days give. amount = close ×
// vol × 100, so AMOUNT/(100*VOL) is the close.
testing::Bars Market() {
  std::mt19937 rng(1991);
  std::normal_distribution<double> move(0, 0.02), wick(0, 0.008);
  std::uniform_real_distribution<double> volume(2e5, 9e5);
  testing::Bars b;
  double close = 12;
  for (int i = 0; i < kBars; ++i) {
    double open = close * (1 + wick(rng));
    close = std::round(close * (1 + move(rng)) * 100) / 100;
    double high = std::max(open, close) * (1 + std::fabs(wick(rng)));
    double low = std::min(open, close) * (1 - std::fabs(wick(rng)));
    if (i == 150 || i == 151) open = high = low = close;
    b.date.push_back(20100104 + i);
    b.time.push_back(0);
    b.open.push_back(open);
    b.high.push_back(high);
    b.low.push_back(low);
    b.close.push_back(close);
    b.vol.push_back(std::round(volume(rng)));
    b.amount.push_back(close * b.vol.back() * 100);
  }
  return b;
}

// ---- textbook building blocks ----

Series Map2(const Series& a, const Series& b, const std::function<double(double, double)>& f) {
  Series r(a.size());
  for (size_t i = 0; i < a.size(); ++i) r[i] = Valid(a[i]) && Valid(b[i]) ? f(a[i], b[i]) : E;
  return r;
}
Series Sub(const Series& a, const Series& b) { return Map2(a, b, [](double x, double y) { return x - y; }); }
Series Ratio100(const Series& a, const Series& b) {
  return Map2(a, b, [](double x, double y) { return y == 0 ? E : x / y * 100; });
}
Series Ref1(const Series& x) {
  Series r(x.size());
  for (size_t i = 0; i < x.size(); ++i) r[i] = x[i == 0 ? 0 : i - 1];
  return r;
}
Series Ema(const Series& x, int n) {
  Series y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    y[i] = i == 0 || !Valid(y[i - 1]) ? x[i] : !Valid(x[i]) ? E : (2 * x[i] + (n - 1) * y[i - 1]) / (n + 1);
  }
  return y;
}
Series Sma(const Series& x, int n, int m) {
  Series y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    y[i] = !Valid(x[i]) ? E : i == 0 || !Valid(y[i - 1]) ? x[i] : (m * x[i] + (n - m) * y[i - 1]) / n;
  }
  return y;
}
// f over the window of the last n bars (all bars so far while fewer).
Series Window(const Series& x, int n, const std::function<double(const double*, int)>& f, bool full) {
  Series r(x.size());
  for (int i = 0; i < static_cast<int>(x.size()); ++i) {
    int lo = std::max(0, i - n + 1);
    bool holed = std::any_of(x.begin() + lo, x.begin() + i + 1, [](double v) { return !Valid(v); });
    r[i] = (full && i < n - 1) || holed ? E : f(&x[lo], i - lo + 1);
  }
  return r;
}
Series Ma(const Series& x, int n) {
  return Window(x, n, [](const double* w, int k) { double s = 0; for (int j = 0; j < k; ++j) s += w[j]; return s / k; }, true);
}
Series Hhv(const Series& x, int n) {
  return Window(x, n, [](const double* w, int k) { return *std::max_element(w, w + k); }, false);
}
Series Llv(const Series& x, int n) {
  return Window(x, n, [](const double* w, int k) { return *std::min_element(w, w + k); }, false);
}
Series Std(const Series& x, int n) {
  return Window(x, n, [](const double* w, int k) {
    double m = 0, s = 0;
    for (int j = 0; j < k; ++j) m += w[j] / k;
    for (int j = 0; j < k; ++j) s += (w[j] - m) * (w[j] - m);
    return std::sqrt(s / (k - 1));
  }, true);
}

// ---- the indicators ----

struct Lines {
  std::vector<std::pair<std::string, Series>> lines;
};

Lines Macd(const testing::Bars& b) {
  Series dif = Sub(Ema(b.close, 12), Ema(b.close, 26)), dea = Ema(dif, 9);
  return {{{"dif", dif}, {"dea", dea}, {"macd", Map2(dif, dea, [](double x, double y) { return (x - y) * 2; })}}};
}

Lines Kdj(const testing::Bars& b) {
  Series l9 = Llv(b.low, 9);
  Series rsv = Ratio100(Sub(b.close, l9), Sub(Hhv(b.high, 9), l9));
  Series k = Sma(rsv, 3, 1), d = Sma(k, 3, 1);
  return {{{"k", k}, {"d", d}, {"j", Map2(k, d, [](double x, double y) { return 3 * x - 2 * y; })}}};
}

Lines Rsi(const testing::Bars& b) {
  Series diff = Sub(b.close, Ref1(b.close)), up(diff.size()), size(diff.size());
  for (size_t i = 0; i < diff.size(); ++i) {
    up[i] = std::max(diff[i], 0.0);
    size[i] = std::fabs(diff[i]);
  }
  Lines out;
  for (auto [name, n] : {std::pair{"rsi1", 6}, std::pair{"rsi2", 12}, std::pair{"rsi3", 24}}) {
    out.lines.push_back({name, Ratio100(Sma(up, n, 1), Sma(size, n, 1))});
  }
  return out;
}

Lines Boll(const testing::Bars& b) {
  Series mid = Ma(b.close, 20), sd = Std(b.close, 20);
  return {{{"mid", mid},
           {"upper", Map2(mid, sd, [](double m, double s) { return m + 2 * s; })},
           {"lower", Map2(mid, sd, [](double m, double s) { return m - 2 * s; })}}};
}

Lines Atr(const testing::Bars& b) {
  Series lc = Ref1(b.close), tr(b.close.size());
  for (size_t i = 0; i < tr.size(); ++i) {
    tr[i] = std::max({b.high[i] - b.low[i], std::fabs(lc[i] - b.high[i]), std::fabs(lc[i] - b.low[i])});
  }
  return {{{"tr", tr}, {"atr", Ma(tr, 14)}}};
}

Lines Wr(const testing::Bars& b) {
  Lines out;
  for (auto [name, n] : {std::pair{"wr1", 10}, std::pair{"wr2", 6}}) {
    Series h = Hhv(b.high, n);
    out.lines.push_back({name, Ratio100(Sub(h, b.close), Sub(h, Llv(b.low, n)))});
  }
  return out;
}

Lines Bias(const testing::Bars& b) {
  Lines out;
  for (auto [name, n] : {std::pair{"bias1", 6}, std::pair{"bias2", 12}, std::pair{"bias3", 24}}) {
    Series ma = Ma(b.close, n);
    out.lines.push_back({name, Ratio100(Sub(b.close, ma), ma)});
  }
  return out;
}

// OBV: the running total of the volume of up days minus that of down days;
// days whose close equals the previous one (within 1e-6) add nothing.
Lines Obv(const testing::Bars& b) {
  Series lc = Ref1(b.close), obv(b.close.size());
  double total = 0;
  for (size_t i = 0; i < obv.size(); ++i) {
    if (std::fabs(b.close[i] - lc[i]) >= 0.000001) total += b.close[i] > lc[i] ? b.vol[i] : -b.vol[i];
    obv[i] = total;
  }
  return {{{"obv", obv}, {"maobv", Ma(obv, 30)}}};
}

// PSY: the share of up days among the last 12 (fewer at the start, still
// divided by 12).
Lines Psy(const testing::Bars& b) {
  Series lc = Ref1(b.close), psy(b.close.size());
  for (int i = 0; i < static_cast<int>(psy.size()); ++i) {
    int ups = 0;
    for (int j = std::max(0, i - 11); j <= i; ++j) ups += b.close[j] > lc[j] ? 1 : 0;
    psy[i] = ups / 12.0 * 100;
  }
  return {{{"psy", psy}, {"psyma", Ma(psy, 6)}}};
}

void ExpectLine(const Series& got, const Series& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (!Valid(want[i]) || !Valid(got[i])) {
      EXPECT_EQ(got[i], want[i]) << "bar " << i;
    } else {
      EXPECT_NEAR(got[i], want[i], tolerance * std::max(1.0, std::fabs(want[i]))) << "bar " << i;
    }
  }
}

bool Registered(const char* name) { return TFunclist().getfunc(name) != nullptr; }

TEST(Indicators, ClassicLinesMatchTheirTextbookDefinitions) {
  const testing::Bars bars = Market();
  const struct {
    int line;
    const char* formula;
    Lines (*reference)(const testing::Bars&);
    double tolerance;
    const char* needs;  // a built-in the formula calls, if another family provides it
  } rows[] = {
      {__LINE__, "MACD", Macd, 1e-9, nullptr}, {__LINE__, "KDJ", Kdj, 1e-9, nullptr},
      {__LINE__, "RSI", Rsi, 1e-9, nullptr},   {__LINE__, "BOLL", Boll, 1e-7, "std"},
      {__LINE__, "ATR", Atr, 1e-9, nullptr},   {__LINE__, "WR", Wr, 1e-9, nullptr},
      {__LINE__, "BIAS", Bias, 1e-9, nullptr}, {__LINE__, "OBV", Obv, 1e-9, nullptr},
      {__LINE__, "PSY", Psy, 1e-9, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line << ": " << r.formula);
    if (r.needs != nullptr && !Registered(r.needs)) {
      std::cout << "[ PENDING  ] " << r.formula << " waits for " << r.needs << "\n";
      continue;
    }
    TGS gs;
    testing::Feed(gs, bars);
    ASSERT_TRUE(gs.SetProgText(*CatalogueText(r.formula), "")) << gs.FErrorString;
    for (const auto& [name, want] : r.reference(bars).lines) {
      SCOPED_TRACE(name);
      ExpectLine(testing::Values(gs.check(name)), want, r.tolerance);
    }
  }
}

// Every catalogue formula translates and runs over the bar set; every
// output line has all its bars, holds no NaN or infinity, and has values on
// the recent bars. MCST needs the capital of a financial record.
TEST(Indicators, EveryCatalogueFormulaRuns) {
  const testing::Bars bars = Market();
  for (const CatalogueEntry& e : CatalogueEntries()) {
    SCOPED_TRACE(e.name);
    // Built-ins of other families that some formulas call.
    std::string pending;
    for (auto [call, name] : {std::pair{"STD(", "std"}, std::pair{"AVEDEV(", "avedev"}, std::pair{"SAR(", "sar"}}) {
      if (e.text.find(call) != std::string::npos && !Registered(name)) pending = name;
    }
    if (!pending.empty()) {
      std::cout << "[ PENDING  ] " << e.name << " waits for " << pending << "\n";
      continue;
    }
    TGS gs;
    testing::Feed(gs, bars);
    if (e.name == "MCST") {
      EXPECT_FALSE(gs.SetProgText(e.text, ""));
      EXPECT_EQ(gs.FErrorString.substr(0, gs.FErrorString.find('\n')), "表达式计算参数2:capital错误!");
      auto finance = std::make_shared<TFINANCE>();
      finance->value[7] = 5e9f;  // 5e7 shares
      gs.SetFinance(finance);
    }
    ASSERT_TRUE(gs.SetProgText(e.text, "")) << gs.FErrorString;
    for (const std::string& entry : gs.LineName) {
      if (entry.rfind("syline=", 0) != 0) continue;
      std::string name = entry.substr(7, entry.find("::") - 7);
      SCOPED_TRACE(name);
      const Tbian* line = gs.check(name);
      if (line == nullptr) {  // a constant drawn as a level
        double level;
        EXPECT_TRUE(gs.teststr(name, &level));
        continue;
      }
      Series v = testing::Values(line);
      ASSERT_EQ(v.size(), static_cast<size_t>(kBars));
      EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); }));
      EXPECT_TRUE(std::any_of(v.end() - 100, v.end(), Valid));
    }
  }
}

// MCST: the volume-weighted moving cost, DMA(close, VOL/CAPITAL) here since
// AMOUNT/(100*VOL) is the close. It stays inside the range of the closes.
TEST(Indicators, MarketCostFollowsTheTurnover) {
  const testing::Bars bars = Market();
  TGS gs;
  testing::Feed(gs, bars);
  auto finance = std::make_shared<TFINANCE>();
  finance->value[7] = 5e9f;
  gs.SetFinance(finance);
  ASSERT_TRUE(gs.SetProgText(*CatalogueText("MCST"), "")) << gs.FErrorString;
  const double capital = 5e9f / 100.0;
  Series want(kBars);
  for (int i = 0; i < kBars; ++i) {
    double a = bars.vol[i] / capital, x = bars.amount[i] / (100 * bars.vol[i]);
    want[i] = i == 0 ? x : a * x + (1 - a) * want[i - 1];
  }
  ExpectLine(testing::Values(gs.check("mcst")), want, 1e-9);
  auto [lo, hi] = std::minmax_element(bars.close.begin(), bars.close.end());
  for (double v : want) {
    EXPECT_GE(v, *lo - 1e-9);
    EXPECT_LE(v, *hi + 1e-9);
  }
}

}  // namespace
}  // namespace tessaly
