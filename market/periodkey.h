#pragma once
// Period keys: the date-time that decides which longer bar a base bar
// belongs to. Two bars are in the same longer bar exactly when their keys
// agree (within the tolerance the caller applies). For minute periods the
// key is the end of the interval that holds the bar, a bar stamped exactly
// on a boundary closing the interval before it: with five minutes 09:31 ..
// 09:35 share the key 09:35, and 09:30 keys to 09:30.
//
// Keys are computed in whole milliseconds since 1899-12-30 00:00, which
// every rule lands on exactly; PeriodKey gives the same instant in the
// desktop date-time encoding (days, time as the fraction).
#include <cstdint>
#include <optional>

#include "market/weekstyle.h"

namespace tessaly {

inline constexpr int64_t kMsPerDay = 86400000;
inline constexpr int64_t kMsPerMinute = 60000;

// time: hhmm number, date: yyyymmdd number (both truncated toward zero).
// No key (nullopt) for an hour above 23, a minute above 59 where the period
// looks at minutes, or a date that is not a real calendar date. Callers fold
// a bar without a key into a period of its own, so a damaged bar never
// merges into an unrelated period.
std::optional<double> PeriodKey(TWeekStyle period, double time, double date);

// A bar's date and time split once, for the fold that keys one bar for
// thirteen periods.
struct BarClock {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  bool dateValid = false;
  int64_t serial = 0;  // the date as days since 1899-12-30 (when dateValid)
};
BarClock MakeBarClock(double time, double date);
BarClock MakeBarClock(int32_t time, int32_t date);
std::optional<int64_t> PeriodKeyMs(TWeekStyle period, const BarClock& c);

// What the keys need of a date, worked out once for all bars of that day.
struct DayKeys {
  int32_t date = -1;  // the yyyymmdd number these are for
  BarClock clock;     // its date fields (the time fields unused)
  int64_t weekMs = 0, monthMs = 0;
};
DayKeys MakeDayKeys(int32_t date);

// Marks "no key" in TableKeysMs: far from every real key (and from the
// fold's "no stamp" mark), so it never falls within a tolerance of one.
inline constexpr int64_t kNoKeyMs = INT64_MIN / 4;

// The keys of one bar for the thirteen period tables wsmin1 .. wsMonth at
// once (the same values as PeriodKeyMs, kNoKeyMs where there is none).
// This is the replay's hot path: the day's calendar work comes from `day`
// (made for the bar's date), the rest is a few integer operations.
void TableKeysMs(const DayKeys& day, int32_t time, int64_t keys[13]);

}  // namespace tessaly
