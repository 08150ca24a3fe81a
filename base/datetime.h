#pragma once
// The desktop date-time encoding used by period keys, the journal and the
// chart: days since 1899-12-30 with the time of day as the fraction.
// Dates are also handled as decimal numbers yyyymmdd and times as hhmm.
#include <cstdint>
#include <optional>
#include <string>

namespace tessaly {

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

struct ClockTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int msec = 0;
};

// Days from 1899-12-30 to the given proleptic Gregorian date. No range check.
int64_t SerialDay(int year, int month, int day);
CivilDate CivilFromSerial(int64_t serial);

bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);
// ISO weekday of a serial day: 1 = Monday ... 7 = Sunday.
int IsoWeekday(int64_t serial);

// A date-time from its parts; nullopt when the date is not a real calendar
// date in years 1..9999 or the time is out of range.
std::optional<double> EncodeDateTime(int year, int month, int day, int hour = 0,
                                     int minute = 0, int second = 0, int msec = 0);

// Splits a date-time into its date and time of day, rounded to the
// millisecond (the rounding carries into the next day when it must).
void DecodeDateTime(double dt, CivilDate* date, ClockTime* time);

// yyyymmdd number <-> parts. The number is truncated toward zero first.
CivilDate SplitDateNumber(double yyyymmdd);
// hhmm number -> hour and minute (truncated toward zero first).
void SplitTimeNumber(double hhmm, int* hour, int* minute);

// Date-time of a yyyymmdd date number and hhmm time number; nullopt for
// invalid dates or times.
std::optional<double> DateTimeFromNumbers(double yyyymmdd, double hhmm);

// Date-time -> yyyymmdd and hhmm numbers.
int32_t DateNumberOf(double dt);
int32_t TimeNumberOf(double dt);

// "yyyymmdd" and "hhnn" texts of a date-time (zero padded).
std::string FormatYmd(double dt);
std::string FormatHhnn(double dt);

}  // namespace tessaly
