#pragma once
// The text of the information panel: the quote of one bar of a price window,
// one "caption:value" line each, every line ending in "\n". It reads the
// window's raw series (date, time, open, high, low, close, vol, amount in
// the K-line mode; time, close, vol, amount in the time-share mode) and the
// instrument's share and split/dividend records; it paints nothing and
// includes no Qt, so the panel, GetCurValueInf and tessaly-cli hint all
// print the same bytes.
//
// The captions are padded with an ideographic blank (U+3000) and ASCII
// blanks so that the colons line up in the panel's font; the exact blanks
// of each line are part of the text and must not be "tidied".
#include <string>

#include "formula/records.h"
#include "market/stockinfo.h"

namespace tessaly {

class TGS;

struct HintOptions {
  bool timeShare = false;
  // Off: the date and time lines are left out (training hides the date).
  bool showCode = true;
  // Minute periods and the tick period: a time line follows the date.
  bool clockLine = false;
  // The value under the cursor; the empty value when there is none.
  double cursorValue = -10000000.0;
  const TStockZu* zu = nullptr;
  const TStockQuanList* quan = nullptr;
  // Time-share mode: the day's previous close (the empty value when it is
  // not known), the point's clock time as hhmm (negative: read from the
  // window's "time" series) and the printf format of the price line.
  double prevClose = -10000000.0;
  int clock = -1;
  const char* priceFormat = " 　价位:%.4f";
};

// The panel text of bar `bar` of w; empty when the bar lies outside the
// window's data (no close for it).
std::string HintText(TGS& w, int bar, const HintOptions& options);

// The clock time (hhmm) of point `index` of the time-share day: 09:30 +
// index minutes up to index 120 (11:30), 13:00 + (index - 120) minutes
// after it.
int TimeShareClock(int index);

// The weekday's name as the panel writes it: "日" for Sunday, "一" ...
// "六" for Monday ... Saturday; empty for a number that is no date.
std::string WeekdayName(double yyyymmdd);

}  // namespace tessaly
