#pragma once
// The hand-over from the replay to the chart: the last (at most 10 001)
// entries of the period table the chart shows, as eight series.
#include <cstdint>
#include <vector>

#include "market/tstock.h"
#include "market/weekstyle.h"

namespace tessaly {

inline constexpr int kMaxShownBars = 10001;

struct ShownBars {
  std::vector<double> date, time, open, high, low, close, vol, amount;
  // The newest entry's real close: the account's current price, even while
  // the newest bar is shown as its open only.
  double realClose = 0;
  size_t size() const { return date.size(); }
};

// revealPhase 0: the newest bar is shown as its open only (open, high, low
// and close all the open; volume and amount stay); 1: shown whole.
// False, leaving *out untouched, when the period has no table (quarter,
// year, ticks) or the table is empty. The vectors are reused, so repeated
// calls allocate nothing once they have grown.
bool ShowBars(const Tstock& stock, TWeekStyle period, int revealPhase, ShownBars* out);

}  // namespace tessaly
