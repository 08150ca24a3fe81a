#include "market/periodkey.h"

#include "base/datetime.h"

namespace tessaly {
namespace {

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kHour = 1.0 / 24.0;
constexpr double kSecond = 1.0 / 86400.0;
// 0.06 second: the offset that the week, month and year keys carry.
constexpr double kSixtyMs = 1.0 / 1440000.0;
// 23:59:59.999
constexpr double kEndOfDay = (86400000.0 - 1.0) / 86400000.0;

double At(const BarClock& c, int hour, int minute) { return c.serial + hour * kHour + minute * kMinute; }

// Keys of the minute periods that look at the minute: the end of the
// interval of `step` minutes holding m, m = 0 keeping its own hour.
std::optional<double> MinuteGrid(const BarClock& c, int step) {
  if (c.hour > 23 || c.hour < 0 || c.minute > 59 || c.minute < 0) return std::nullopt;
  if (c.minute == 0) return At(c, c.hour, 0);
  const int end = (c.minute + step - 1) / step * step;
  if (end >= 60) return At(c, c.hour, 0) + kHour;  // the next hour
  return At(c, c.hour, end);
}

// Keys of the fixed clock-hour grids (120, 240, 480 minutes and the tick
// period): the grid line at or after the end of the block holding the hour.
std::optional<double> HourGrid(const BarClock& c, int block) {
  if (c.hour > 23 || c.hour < 0) return std::nullopt;
  const int end = (c.hour / block + 1) * block;  // may be 24: the next day 00:00
  return c.serial + end * kHour;
}

}  // namespace

BarClock MakeBarClock(double time, double date) {
  BarClock c;
  CivilDate d = SplitDateNumber(date);
  c.year = d.year;
  c.month = d.month;
  c.day = d.day;
  SplitTimeNumber(time, &c.hour, &c.minute);
  c.dateValid = IsValidDate(d.year, d.month, d.day);
  if (c.dateValid) c.serial = static_cast<double>(SerialDay(d.year, d.month, d.day));
  return c;
}

std::optional<double> PeriodKeyOf(TWeekStyle period, const BarClock& c) {
  if (!c.dateValid) return std::nullopt;
  switch (period) {
    case TWeekStyle::wsmin1:
      // The bar's own time, without a range check.
      return At(c, c.hour, c.minute);
    case TWeekStyle::wsMin3: return MinuteGrid(c, 3);
    case TWeekStyle::wsMin5: return MinuteGrid(c, 5);
    case TWeekStyle::wsmin10: return MinuteGrid(c, 10);
    case TWeekStyle::wsMin15: return MinuteGrid(c, 15);
    case TWeekStyle::wsMin30: return MinuteGrid(c, 30);
    case TWeekStyle::wsMin60: return MinuteGrid(c, 60);
    case TWeekStyle::wsMin120: return HourGrid(c, 2);
    case TWeekStyle::wsMin240: return HourGrid(c, 4);
    case TWeekStyle::wsMin480: return HourGrid(c, 8);
    case TWeekStyle::wsDay: return c.serial;
    case TWeekStyle::wsWeek: {
      // End of the Monday-to-Sunday week, minus three days, plus 0.06 s:
      // the week's Friday at 00:00:00.059.
      const double sunday = c.serial + (7 - IsoWeekday(static_cast<int64_t>(c.serial)));
      return sunday + kEndOfDay - 3.0 + kSixtyMs;
    }
    case TWeekStyle::wsMonth: {
      const double last = static_cast<double>(SerialDay(c.year, c.month, DaysInMonth(c.year, c.month)));
      return last + kEndOfDay - 1.0 + kSixtyMs;
    }
    case TWeekStyle::wsDay45:
    case TWeekStyle::wsJi: {
      // Quarters of this calendar: Jan-Mar, Apr-Jun, Jul-Oct, Nov-Dec. The
      // key is the quarter's last day at 23:59:59, computed as the day
      // before at 23:59:59 plus one day.
      int m, d;
      if (c.month <= 3) m = 3, d = 31;
      else if (c.month <= 6) m = 6, d = 30;
      else if (c.month <= 10) m = 10, d = 31;
      else m = 12, d = 31;
      const double dayBefore = static_cast<double>(SerialDay(c.year, m, d)) - 1.0;
      return dayBefore + 86399.0 * kSecond + 1.0;
    }
    case TWeekStyle::wsYear: {
      const double last = static_cast<double>(SerialDay(c.year, 12, 31));
      return last + kEndOfDay - 1.0 + kSixtyMs;
    }
    case TWeekStyle::wsFenBi:
    case TWeekStyle::wsNone: return HourGrid(c, 4);
  }
  return std::nullopt;
}

std::optional<double> PeriodKey(TWeekStyle period, double time, double date) {
  return PeriodKeyOf(period, MakeBarClock(time, date));
}

}  // namespace tessaly
