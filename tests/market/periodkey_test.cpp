// Period keys: which longer bar a base bar belongs to.
#include <gtest/gtest.h>

#include "base/datetime.h"
#include "market/periodkey.h"

namespace tessaly {
namespace {

using W = TWeekStyle;

// A key as "yyyymmdd hh:nn:ss.zzz", so a row shows the whole date-time.
std::string Show(std::optional<double> k) {
  if (!k) return "none";
  CivilDate d;
  ClockTime t;
  DecodeDateTime(*k, &d, &t);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day, t.hour, t.minute,
                t.second, t.msec);
  return buf;
}

TEST(PeriodKey, Table) {
  struct Row {
    int line;
    W period;
    double date, time;
    const char* key;
  };
  const Row rows[] = {
      // Five minutes: the end of the interval; a boundary closes its own.
      {__LINE__, W::wsMin5, 20240614, 930, "20240614 09:30:00.000"},
      {__LINE__, W::wsMin5, 20240614, 931, "20240614 09:35:00.000"},
      {__LINE__, W::wsMin5, 20240614, 935, "20240614 09:35:00.000"},
      {__LINE__, W::wsMin5, 20240614, 936, "20240614 09:40:00.000"},
      {__LINE__, W::wsMin5, 20240614, 1130, "20240614 11:30:00.000"},
      {__LINE__, W::wsMin5, 20240614, 1456, "20240614 15:00:00.000"},
      {__LINE__, W::wsMin5, 20240614, 2358, "20240615 00:00:00.000"},
      {__LINE__, W::wsMin3, 20240614, 1057, "20240614 10:57:00.000"},
      {__LINE__, W::wsMin3, 20240614, 1058, "20240614 11:00:00.000"},
      {__LINE__, W::wsmin10, 20240614, 951, "20240614 10:00:00.000"},
      {__LINE__, W::wsMin15, 20240614, 946, "20240614 10:00:00.000"},
      {__LINE__, W::wsMin30, 20240614, 1031, "20240614 11:00:00.000"},
      {__LINE__, W::wsMin60, 20240614, 1000, "20240614 10:00:00.000"},
      {__LINE__, W::wsMin60, 20240614, 1001, "20240614 11:00:00.000"},
      {__LINE__, W::wsMin60, 20240614, 1030, "20240614 11:00:00.000"},
      // Fixed clock-hour grids that ignore the trading hours.
      {__LINE__, W::wsMin120, 20240614, 945, "20240614 10:00:00.000"},
      {__LINE__, W::wsMin120, 20240614, 1000, "20240614 12:00:00.000"},
      {__LINE__, W::wsMin120, 20240614, 1130, "20240614 12:00:00.000"},
      {__LINE__, W::wsMin120, 20240614, 1301, "20240614 14:00:00.000"},
      {__LINE__, W::wsMin120, 20240614, 2230, "20240615 00:00:00.000"},
      {__LINE__, W::wsMin240, 20240614, 1500, "20240614 16:00:00.000"},
      {__LINE__, W::wsMin480, 20240614, 931, "20240614 16:00:00.000"},
      {__LINE__, W::wsFenBi, 20240614, 300, "20240614 04:00:00.000"},
      {__LINE__, W::wsmin1, 20240614, 931, "20240614 09:31:00.000"},
      {__LINE__, W::wsDay, 20240614, 1500, "20240614 00:00:00.000"},
      // Weeks key to their Friday, whatever the day; months to their last day.
      {__LINE__, W::wsWeek, 20231113, 1500, "20231117 00:00:00.059"},
      {__LINE__, W::wsWeek, 20231119, 1500, "20231117 00:00:00.059"},
      {__LINE__, W::wsWeek, 20231120, 1500, "20231124 00:00:00.059"},
      {__LINE__, W::wsMonth, 20240201, 1500, "20240229 00:00:00.059"},
      {__LINE__, W::wsMonth, 20230215, 1500, "20230228 00:00:00.059"},
      // Quarters run Jan-Mar, Apr-Jun, Jul-Oct, Nov-Dec.
      {__LINE__, W::wsJi, 20230915, 1500, "20231031 23:59:59.000"},
      {__LINE__, W::wsJi, 20231031, 1500, "20231031 23:59:59.000"},
      {__LINE__, W::wsJi, 20231101, 1500, "20231231 23:59:59.000"},
      {__LINE__, W::wsDay45, 20230401, 1500, "20230630 23:59:59.000"},
      {__LINE__, W::wsYear, 20230601, 1500, "20231231 00:00:00.059"},
      // Inputs without a key.
      {__LINE__, W::wsMin5, 20240614, 2400, "none"},
      {__LINE__, W::wsMin5, 20240614, 960, "none"},
      {__LINE__, W::wsMin120, 20240614, 2400, "none"},
      {__LINE__, W::wsDay, 20240632, 1500, "none"},
      {__LINE__, W::wsDay, 20240230, 1500, "none"},
      {__LINE__, W::wsWeek, 0, 0, "none"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << r.line);
    EXPECT_EQ(Show(PeriodKey(r.period, r.time, r.date)), r.key);
  }
}

// The fold keys all thirteen tables at once; it must agree with the rule
// for each period, valid inputs or not.
TEST(PeriodKey, TableKeysAgreeWithTheRuleForEachPeriod) {
  const int dates[] = {20240614, 20231119, 20240229, 20231231, 20230230, 0, 20241301};
  for (int date : dates) {
    for (int time = -100; time <= 2500; time += 7) {
      const BarClock c = MakeBarClock(time, date);
      int64_t keys[13];
      TableKeysMs(MakeDayKeys(date), time, keys);
      for (int i = 0; i < 13; ++i) {
        const auto k = PeriodKeyMs(W(i), c);
        ASSERT_EQ(keys[i], k ? *k : kNoKeyMs) << date << " " << time << " " << WeekStyleName(W(i));
      }
    }
  }
}

}  // namespace
}  // namespace tessaly
