#pragma once
// Period keys: the date-time that decides which longer bar a base bar
// belongs to. Two bars are in the same longer bar exactly when their keys
// agree (within the tolerance the caller applies). For minute periods the
// key is the end of the interval that holds the bar, a bar stamped exactly
// on a boundary closing the interval before it: with five minutes 09:31 ..
// 09:35 share the key 09:35, and 09:30 keys to 09:30.
#include <optional>

#include "market/weekstyle.h"

namespace tessaly {

// time: hhmm number, date: yyyymmdd number (both truncated toward zero).
// No key (nullopt) for an hour above 23, a minute above 59 where the period
// looks at minutes, or a date that is not a real calendar date. Callers fold
// a bar without a key into a period of its own, so a damaged bar never
// merges into an unrelated period.
std::optional<double> PeriodKey(TWeekStyle period, double time, double date);

// The same rule for a bar whose date is already split, for the fold loop
// that keys one bar for thirteen periods.
struct BarClock {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  bool dateValid = false;
  double serial = 0;  // the date at 00:00 (when dateValid)
};
BarClock MakeBarClock(double time, double date);
std::optional<double> PeriodKeyOf(TWeekStyle period, const BarClock& c);

}  // namespace tessaly
