// The desktop date-time encoding and the yyyymmdd / hhmm numbers.
#include <gtest/gtest.h>

#include "base/datetime.h"

namespace tessaly {
namespace {

TEST(DateTime, SerialDaysMatchTheDesktopEncoding) {
  struct Row {
    int line, y, m, d;
    int64_t serial;
    int weekday;
  };
  const Row rows[] = {
      {__LINE__, 1899, 12, 30, 0, 6},     {__LINE__, 1900, 1, 1, 2, 1},
      {__LINE__, 2023, 11, 17, 45247, 5}, {__LINE__, 2024, 2, 29, 45351, 4},
      {__LINE__, 1, 1, 1, -693593, 1},    {__LINE__, 9999, 12, 31, 2958465, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << r.line);
    EXPECT_EQ(SerialDay(r.y, r.m, r.d), r.serial);
    const CivilDate back = CivilFromSerial(r.serial);
    EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day, r.y * 10000 + r.m * 100 + r.d);
    EXPECT_EQ(IsoWeekday(r.serial), r.weekday);
  }
}

TEST(DateTime, DecodeRoundsToTheMillisecond) {
  // 09:35 is not exact in binary; it must not read back as 09:34:59.999.
  const double t = *EncodeDateTime(2024, 6, 14, 9, 35);
  EXPECT_EQ(FormatYmd(t), "20240614");
  EXPECT_EQ(FormatHhnn(t), "0935");
  EXPECT_EQ(TimeNumberOf(t), 935);
  // The next day's midnight reached by adding a day fraction.
  const double midnight = *EncodeDateTime(2024, 6, 14, 23, 0) + 1.0 / 24.0;
  EXPECT_EQ(DateNumberOf(midnight), 20240615);
  EXPECT_EQ(TimeNumberOf(midnight), 0);
}

TEST(DateTime, NumbersAreTruncatedAndInvalidDatesHaveNoValue) {
  EXPECT_EQ(*DateTimeFromNumbers(20231117.9, 931.7), *EncodeDateTime(2023, 11, 17, 9, 31));
  EXPECT_FALSE(DateTimeFromNumbers(20230230, 930));  // no 30 February
  EXPECT_FALSE(DateTimeFromNumbers(20231317, 930));
  EXPECT_FALSE(DateTimeFromNumbers(0, 0));
  EXPECT_FALSE(DateTimeFromNumbers(20231117, 2400));
  EXPECT_FALSE(DateTimeFromNumbers(20231117, 960));
  EXPECT_FALSE(DateTimeFromNumbers(1e300, 930));
}

}  // namespace
}  // namespace tessaly
