/*
 * Converts between the serial date-time (days plus a fraction of a day) and calendar parts, and
 * between date-times and yyyymmdd and hhmm numbers and texts. SerialDay and CivilFromSerial run
 * the civil-day algorithms on days since 1970 and shift by kUnixEpochSerial. EncodeDateTime checks
 * every part before adding the time fraction. DecodeDateTime rounds to the millisecond and splits;
 * every number and text getter below goes through it. DateTimeFromNumbers chains the split helpers
 * into EncodeDateTime, so any out-of-range part gives nullopt.
 */
#include "base/datetime.h"

#include <cmath>

#include "base/cformat.h"

namespace tessaly {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
// days_from_civil), valid for every year the program can meet.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, so the leap day falls at the end of
  // the shifted year; for example, 2024-02-10 is computed in year 2023.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Adding it turns days since 1970 into serial days: SerialDay(1970, 1, 1) is 0 + 25569.
constexpr int64_t kUnixEpochSerial = 25569;  // 1970-01-01 as a serial day
constexpr double kMsPerDay = 86400000.0;

}  // namespace

int64_t SerialDay(int year, int month, int day) {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochSerial;
}

CivilDate CivilFromSerial(int64_t serial) {
  // Undoes the shift back to days since 1970, then rebases onto the March-based year zero that the
  // era arithmetic works from.
  int64_t z = serial - kUnixEpochSerial + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // Gregorian leap rule: February 2000 has 29 days, February 1900 has 28.
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

int IsoWeekday(int64_t serial) {
  // Serial day 2 (1900-01-01) was a Monday.
  int64_t r = (serial - 2) % 7;
  // C++ % keeps the dividend's sign, so serials before day 2 give a negative remainder; adding 7
  // maps it into 0..6. For example, serial 1 gives -1, then 6, which is weekday 7 (Sunday).
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

std::optional<double> EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                                     int msec) {
  if (!IsValidDate(year, month, day)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999)
    return std::nullopt;
  // Time of day as a fraction of 86,400,000 ms; for example, 12:00 gives 0.5.
  double t = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / kMsPerDay;
  return static_cast<double>(SerialDay(year, month, day)) + t;
}

void DecodeDateTime(double dt, CivilDate* date, ClockTime* time) {
  // Round the whole value to the millisecond so that 09:35 stored as
  // 0.39930555... reads back as 09:35:00.000, not 09:34:59.999.
  const double total = std::round(dt * kMsPerDay);
  int64_t ms = static_cast<int64_t>(total);
  // Division truncates toward zero: -1.25 gives ms -108000000, days -1 and rem -21600000, which
  // becomes 06:00 below.
  int64_t days = ms / 86400000;
  int64_t rem = ms % 86400000;
  if (rem < 0) {
    // Negative date-times count the time of day backwards from the day
    // (the desktop encoding's rule); keep the time positive.
    rem = -rem;
  }
  if (date) *date = CivilFromSerial(days);
  if (time) {
    time->hour = static_cast<int>(rem / 3600000);
    time->minute = static_cast<int>(rem / 60000 % 60);
    time->second = static_cast<int>(rem / 1000 % 60);
    time->msec = static_cast<int>(rem % 1000);
  }
}

CivilDate SplitDateNumber(double yyyymmdd) {
  const double t = std::trunc(yyyymmdd);
  // The negated comparison also catches NaN; NaN, infinities and magnitudes of 9e15 or more give
  // the all-zero date, which IsValidDate rejects.
  if (!(std::fabs(t) < 9.0e15)) return CivilDate{};
  const int64_t n = static_cast<int64_t>(t);
  // For example, 20240315 splits into 2024, 3 and 15.
  return CivilDate{static_cast<int>(n / 10000), static_cast<int>((n % 10000) / 100),
                   static_cast<int>(n % 100)};
}

void SplitTimeNumber(double hhmm, int* hour, int* minute) {
  const double t = std::trunc(hhmm);
  // NaN and huge values become 0, which is 00:00. Otherwise 935 splits into hour 9 and minute 35,
  // while -935 gives -9 and -35, which EncodeDateTime rejects.
  int64_t n = (std::fabs(t) < 9.0e15) ? static_cast<int64_t>(t) : 0;
  // Hours far beyond a day are invalid anyway; keep them representable.
  const int64_t h = n / 100;
  *hour = static_cast<int>(h > 1000000 ? 1000000 : (h < -1000000 ? -1000000 : h));
  *minute = static_cast<int>(n % 100);
}

std::optional<double> DateTimeFromNumbers(double yyyymmdd, double hhmm) {
  CivilDate d = SplitDateNumber(yyyymmdd);
  int h, m;
  SplitTimeNumber(hhmm, &h, &m);
  // Seconds and milliseconds stay 0; a month of 13 or an hour of 24 gives nullopt.
  return EncodeDateTime(d.year, d.month, d.day, h, m);
}

int32_t DateNumberOf(double dt) {
  CivilDate d;
  DecodeDateTime(dt, &d, nullptr);
  // For example, 2024-03-15 gives 20240315.
  return d.year * 10000 + d.month * 100 + d.day;
}

int32_t TimeNumberOf(double dt) {
  ClockTime t;
  DecodeDateTime(dt, nullptr, &t);
  // Seconds are dropped: 09:35:59 gives 935.
  return t.hour * 100 + t.minute;
}

std::string FormatYmd(double dt) {
  CivilDate d;
  DecodeDateTime(dt, &d, nullptr);
  return CFormat("%04d%02d%02d", d.year, d.month, d.day);
}

std::string FormatHhnn(double dt) {
  ClockTime t;
  DecodeDateTime(dt, nullptr, &t);
  return CFormat("%02d%02d", t.hour, t.minute);
}

}  // namespace tessaly
