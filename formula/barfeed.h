#pragma once
// How bars enter a formula window, and how its program then runs over them.
// Every host feeds the same way — the chart's replay hand-over, tessaly-cli
// formula, the training session and the tests — so an indicator reads the
// same inputs wherever it runs.
//
// Invariants of a feed:
//   - the eight raw series (kBarSeries) are fed in one fixed order, each
//     with the same bar count, so a window never holds series of different
//     lengths once a feed has completed;
//   - "vol" comes last: the chart re-runs its formulas and repaints on the
//     last series of a feed, when every other series already has its bars;
//   - a refused series stops the feed, and the window's FErrorString says
//     why (the store's limit on bars); nothing throws.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tessaly {

class TGS;

// n bars as eight parallel columns. A view: the caller owns the storage and
// keeps it alive while the view is used.
struct BarColumns {
  const double* date = nullptr;
  const double* time = nullptr;
  const double* open = nullptr;
  const double* high = nullptr;
  const double* low = nullptr;
  const double* close = nullptr;
  const double* vol = nullptr;
  const double* amount = nullptr;
  int count = 0;
};

// The columns of any record that holds the eight vectors by these names
// (the replay's ShownBars, a test's bar set). The bar count is the number
// of closes; every other vector must be at least as long.
template <class Bars>
BarColumns ColumnsOf(const Bars& b) {
  return BarColumns{b.date.data(), b.time.data(), b.open.data(), b.high.data(), b.low.data(),
                    b.close.data(), b.vol.data(), b.amount.data(), static_cast<int>(b.close.size())};
}

// The raw series of a window in feed order.
inline constexpr std::array<const char*, 8> kBarSeries = {"date", "time",  "open",   "high",
                                                           "low",  "close", "amount", "vol"};

// The column fed as kBarSeries[k].
const double* BarColumn(const BarColumns& bars, size_t k);

// Calls put(name, values, count, last) for each raw series in feed order,
// last being true for the final one; stops at the first put that returns
// false and returns false. The chart feeds through this with its own store
// call (which repaints on `last`); FeedBars below is the plain form.
template <class Put>
bool FeedEachSeries(const BarColumns& bars, Put&& put) {
  for (size_t k = 0; k < kBarSeries.size(); ++k) {
    if (!put(kBarSeries[k], BarColumn(bars, k), bars.count, k + 1 == kBarSeries.size())) return false;
  }
  return true;
}

// Feeds the eight series into the window's raw store with TGS::AddAll: a
// series the window holds already is appended to, so a host that shows a
// new set of bars empties the window first. False at the first series the
// store refuses (more bars than a window holds), with gs.FErrorString.
bool FeedBars(TGS& gs, const BarColumns& bars);

// The texts a run reads besides the bars: the instrument code and name and
// the period text (the window's StkLabel, StkName and Week).
struct WindowTitle {
  std::string label, name, week;
};

// The run that follows a feed: the window is named (loading a program
// clears these texts, so they are set again here) and its program runs over
// the bars it holds with the parameter text params ("12,26,9"; empty keeps
// the program's own values). A window without a program has nothing to run
// and succeeds. False with gs.FErrorString when the run fails.
bool RunOverBars(TGS& gs, const WindowTitle& title, const std::string& params);

}  // namespace tessaly
