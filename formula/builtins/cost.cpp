// The volume-at-price cost distribution: COST(N) and WINNER(N). Warm-up:
// none (empty while the table cannot answer).
//
// Every bar t spreads its volume over its range in d equal slices (d = 10
// for COST, 100 for WINNER): a price p starts at low[t] and grows by
// (high[t] - low[t]) / d by repeated addition while p < high[t], and each
// slice puts vol[t] / d on the level of p (PriceLevelTable). A bar with
// high = low adds no level, but its volume still counts in the running
// total T. The table is built from bar 0 on and never decays; the result of
// bar t reads the table as it stands after bar t:
//   COST    the lowest level below which more than N[t] percent of T lies
//           (empty when no level qualifies, so COST(100) is empty);
//   WINNER  the volume of the levels not above the price N[t], over T (0
//           while T = 0).
// Either is empty on a bar where N is empty.
//
// A bar whose high, low or volume is empty (or no finite price within
// +-1e14) adds nothing, neither levels nor volume: a missing value is no
// trade, and counting the marker once would skew the table for good. When
// the slice step is too small to move p any further the bar stops there
// rather than spinning on one price.
#include <algorithm>
#include <cmath>

#include "base/emptyvalue.h"
#include "formula/builtins/argmessage.h"
#include "formula/builtins/handlers_more.h"
#include "formula/builtins/pricelevels.h"

namespace tessaly {
namespace {

constexpr double kMaxPrice = 1e14;

bool Usable(double v) { return !IsEmptyValue(v) && std::isfinite(v); }
bool UsablePrice(double p) { return Usable(p) && std::fabs(p) < kMaxPrice; }

struct Quotes {
  const double* high;
  const double* low;
  const double* vol;
  bool Bar(int t) const { return UsablePrice(high[t]) && UsablePrice(low[t]) && Usable(vol[t]); }
};

// The table of the bars' key range, built anew on every call in a table
// that keeps its memory from run to run.
PriceLevelTable& FreshTable(const Quotes& q, int bars) {
  thread_local PriceLevelTable table;
  int64_t lo = 0, hi = -1;
  for (int t = 0; t < bars; ++t) {
    if (!q.Bar(t) || !(q.high[t] > q.low[t])) continue;
    const int64_t a = PriceLevelTable::KeyOf(q.low[t]), b = PriceLevelTable::KeyOf(q.high[t]);
    if (hi < lo) {
      lo = a, hi = b;
    } else {
      lo = std::min(lo, a), hi = std::max(hi, b);
    }
  }
  table.Reset(lo, hi);
  return table;
}

// Adds bar t's slices. Keys rise with p, so equal keys come in runs and
// each run reaches the table at once.
void AddBar(PriceLevelTable& table, const Quotes& q, int t, int slices) {
  const double high = q.high[t];
  const double share = q.vol[t] / slices, step = (high - q.low[t]) / slices;
  int64_t key = 0;
  int run = 0;
  for (double p = q.low[t]; p < high;) {
    const int64_t k = PriceLevelTable::KeyOf(p);
    if (run > 0 && k != key) {
      table.Add(key, share, run);
      run = 0;
    }
    key = k;
    ++run;
    const double next = p + step;
    if (!(next > p)) break;
    p = next;
  }
  if (run > 0) table.Add(key, share, run);
}

template <class Answer>
bool Distribution(TGS& gs, const std::string& result, const TArgList& args, const char* noData, const char* argN,
                  int slices, Answer answer) {
  const Tbian* high = gs.check("high");
  const Tbian* low = gs.check("low");
  const Tbian* vol = gs.check("vol");
  if (high == nullptr || low == nullptr || vol == nullptr) {
    gs.FErrorString = noData;
    return false;
  }
  Operand n;
  if (!OperandArg(gs, args[0], argN, "未定义!", &n)) return false;
  const int bars = gs.getdatalen();
  const Quotes q{high->value.data(), low->value.data(), vol->value.data()};
  PriceLevelTable& table = FreshTable(q, bars);
  ResultSeries out(gs, result, bars, {high, low, vol, n.series});
  double* r = out.values();
  double total = 0;
  for (int t = 0; t < bars; ++t) {
    if (q.Bar(t)) {
      total += q.vol[t];
      AddBar(table, q, t, slices);
    }
    const double nt = n.At(t);
    r[t] = IsEmptyValue(nt) ? kEmptyValue : answer(table, nt, total);
  }
  out.Commit();
  return true;
}

}  // namespace

bool Builtin_COST(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Distribution(gs, result, args, "COST(N)需要最高，最低，成交量三种原始数据!", "COST(N)参数N:", 10,
                      [](const PriceLevelTable& table, double percent, double total) {
                        double price;
                        return table.Cost(percent / 100, total, &price) ? price : kEmptyValue;
                      });
}

bool Builtin_WINNER(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Distribution(gs, result, args, "WINNER(N)需要最高，最低，成交量三种原始数据!", "WINNER(N)参数N:", 100,
                      [](const PriceLevelTable& table, double price, double total) {
                        return total == 0 ? 0.0 : table.VolumeAtOrBelow(price) / total;
                      });
}

}  // namespace tessaly
