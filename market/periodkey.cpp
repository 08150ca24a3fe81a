#include "market/periodkey.h"

#include "base/datetime.h"

namespace tessaly {
namespace {

constexpr int64_t kMsPerHour = 3600000;
// Week, month and year keys sit 0.06 s after the end of a day minus one
// millisecond (23:59:59.999 + 0.060): 00:00:00.059 of the following day.
constexpr int64_t kTickAfterMidnight = 59;

int64_t DayMs(const BarClock& c) { return c.serial * kMsPerDay; }

// Keys of the minute periods that look at the minute: the end of the
// interval of Step minutes holding m; m = 0 keeps its own hour; an end of
// 60 is the next hour.
template <int Step>
std::optional<int64_t> MinuteGrid(const BarClock& c) {
  if (c.hour > 23 || c.hour < 0 || c.minute > 59 || c.minute < 0) return std::nullopt;
  const int end = (c.minute + Step - 1) / Step * Step;
  return DayMs(c) + c.hour * kMsPerHour + end * kMsPerMinute;
}

// Keys of the fixed clock-hour grids (120, 240 and 480 minutes, and the
// tick period): the grid line that ends the block holding the hour; 24
// is the next day's midnight.
template <int Block>
std::optional<int64_t> HourGrid(const BarClock& c) {
  if (c.hour > 23 || c.hour < 0) return std::nullopt;
  return DayMs(c) + (c.hour / Block + 1) * Block * kMsPerHour;
}

}  // namespace

BarClock MakeBarClock(double time, double date) {
  BarClock c;
  const CivilDate d = SplitDateNumber(date);
  c.year = d.year;
  c.month = d.month;
  c.day = d.day;
  SplitTimeNumber(time, &c.hour, &c.minute);
  c.dateValid = IsValidDate(d.year, d.month, d.day);
  if (c.dateValid) c.serial = SerialDay(d.year, d.month, d.day);
  return c;
}

BarClock MakeBarClock(int32_t time, int32_t date) {
  BarClock c;
  c.year = date / 10000;
  c.month = date % 10000 / 100;
  c.day = date % 100;
  c.hour = time / 100;
  c.minute = time % 100;
  c.dateValid = IsValidDate(c.year, c.month, c.day);
  if (c.dateValid) c.serial = SerialDay(c.year, c.month, c.day);
  return c;
}

std::optional<int64_t> PeriodKeyMs(TWeekStyle period, const BarClock& c) {
  if (!c.dateValid) return std::nullopt;
  switch (period) {
    case TWeekStyle::wsmin1:
      // The bar's own time, without a range check.
      return DayMs(c) + c.hour * kMsPerHour + c.minute * kMsPerMinute;
    case TWeekStyle::wsMin3: return MinuteGrid<3>(c);
    case TWeekStyle::wsMin5: return MinuteGrid<5>(c);
    case TWeekStyle::wsmin10: return MinuteGrid<10>(c);
    case TWeekStyle::wsMin15: return MinuteGrid<15>(c);
    case TWeekStyle::wsMin30: return MinuteGrid<30>(c);
    case TWeekStyle::wsMin60: return MinuteGrid<60>(c);
    case TWeekStyle::wsMin120: return HourGrid<2>(c);
    case TWeekStyle::wsMin240: return HourGrid<4>(c);
    case TWeekStyle::wsMin480: return HourGrid<8>(c);
    case TWeekStyle::wsDay: return DayMs(c);
    case TWeekStyle::wsWeek: {
      // The end of the Monday-to-Sunday week less three days: its Friday.
      const int64_t friday = c.serial + (5 - IsoWeekday(c.serial));
      return friday * kMsPerDay + kTickAfterMidnight;
    }
    case TWeekStyle::wsMonth: {
      const int64_t last = c.serial - c.day + DaysInMonth(c.year, c.month);
      return last * kMsPerDay + kTickAfterMidnight;
    }
    case TWeekStyle::wsDay45:
    case TWeekStyle::wsJi: {
      // Quarters of this calendar: Jan-Mar, Apr-Jun, Jul-Oct, Nov-Dec,
      // keyed to their last day at 23:59:59.
      int m, d;
      if (c.month <= 3) m = 3, d = 31;
      else if (c.month <= 6) m = 6, d = 30;
      else if (c.month <= 10) m = 10, d = 31;
      else m = 12, d = 31;
      return SerialDay(c.year, m, d) * kMsPerDay + 86399000;
    }
    case TWeekStyle::wsYear: return SerialDay(c.year, 12, 31) * kMsPerDay + kTickAfterMidnight;
    case TWeekStyle::wsFenBi:
    case TWeekStyle::wsNone: return HourGrid<4>(c);
  }
  return std::nullopt;
}

DayKeys MakeDayKeys(int32_t date) {
  DayKeys d;
  d.date = date;
  d.clock = MakeBarClock(0, date);
  if (d.clock.dateValid) {
    d.weekMs = *PeriodKeyMs(TWeekStyle::wsWeek, d.clock);
    d.monthMs = *PeriodKeyMs(TWeekStyle::wsMonth, d.clock);
  }
  return d;
}

void TableKeysMs(const DayKeys& d, int32_t time, int64_t keys[13]) {
  if (!d.clock.dateValid) {
    for (int i = 0; i < 13; ++i) keys[i] = kNoKeyMs;
    return;
  }
  const int hour = time / 100, minute = time % 100;
  const int64_t day = DayMs(d.clock);
  const bool hourOk = hour >= 0 && hour <= 23;
  const bool minuteOk = hourOk && minute >= 0 && minute <= 59;
  const int64_t hourMs = day + hour * kMsPerHour;
  const auto grid = [&](int i, int step) {
    keys[i] = minuteOk ? hourMs + (minute + step - 1) / step * step * kMsPerMinute : kNoKeyMs;
  };
  keys[0] = hourMs + minute * kMsPerMinute;
  grid(1, 3);
  grid(2, 5);
  grid(3, 10);
  grid(4, 15);
  grid(5, 30);
  grid(6, 60);
  keys[7] = hourOk ? day + (hour / 2 + 1) * 2 * kMsPerHour : kNoKeyMs;
  keys[8] = hourOk ? day + (hour / 4 + 1) * 4 * kMsPerHour : kNoKeyMs;
  keys[9] = hourOk ? day + (hour / 8 + 1) * 8 * kMsPerHour : kNoKeyMs;
  keys[10] = day;
  keys[11] = d.weekMs;
  keys[12] = d.monthMs;
}

std::optional<double> PeriodKey(TWeekStyle period, double time, double date) {
  const auto ms = PeriodKeyMs(period, MakeBarClock(time, date));
  if (!ms) return std::nullopt;
  return static_cast<double>(*ms) / static_cast<double>(kMsPerDay);
}

}  // namespace tessaly
