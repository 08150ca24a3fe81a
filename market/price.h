#pragma once
// One bar of any period, and a period table.
#include <cstdint>
#include <type_traits>

#include "market/weekstyle.h"

namespace tessaly {

// A bar. The exported files carry the date and the time as texts
// ("20231117", "0931"); everything that uses them reads them as decimal
// numbers, truncated toward zero, so the bar keeps the numbers the texts
// read as (0 for an unreadable or empty text). This keeps a bar at 64 bytes,
// which is what lets a full year of one-minute data and its thirteen period
// tables fit comfortably in memory.
struct Price {
  int32_t Srq = 0;  // date yyyymmdd
  int32_t Ssj = 0;  // time hhmm
  double Spk = 0;   // open
  double Spg = 0;   // high
  double Spd = 0;   // low
  double Sps = 0;   // close
  double Scjl = 0;  // volume
  double Scje = 0;  // amount
  int32_t nindex = 0;  // row of the source line (0-based)
};

static_assert(sizeof(Price) == 64, "Price should stay compact");
static_assert(std::is_trivially_copyable_v<Price>, "tables copy bars as bytes");


}  // namespace tessaly
