/*
 * Builds the information panel's text for one bar as newline-terminated lines. HintText checks the
 * bar against the close series, then hands time-share windows to TimeShareText. Other windows get
 * the date, clock, cursor value, prices, volume, amount, change, amplitude, turnover and
 * split/dividend lines. Every other series is read through At, so a missing or short series only
 * affects the lines built from it. ClockLine and WeekdayName turn numeric times and dates into
 * text.
 */
#include "chart/hinttext.h"

#include <cmath>

#include "base/cformat.h"
#include "base/datetime.h"
#include "base/emptyvalue.h"
#include "formula/tgs.h"

namespace tessaly {
namespace {

// Bar i of a series, or the empty value when the series is missing or too
// short: a window fed without one of its series still shows the others.
double At(TGS& w, const char* name, int i) {
  const Tbian* b = w.GetBian(name);
  return b != nullptr && i < b->len ? b->value[static_cast<size_t>(i)] : kEmptyValue;
}

void Line(std::string* out, const std::string& text) {
  out->append(text);
  out->push_back('\n');
}

void ClockLine(std::string* out, const char* format, double hhmm) {
  int hour = 0, minute = 0;
  SplitTimeNumber(hhmm, &hour, &minute);
  Line(out, CFormat(format, hour, minute));
}

// The previous close counts only when set and above 0.001 in size, so the change line never
// divides by zero.
bool PrevCloseKnown(double p) { return !IsEmptyValue(p) && std::fabs(p) > 0.001; }

std::string TimeShareText(TGS& w, int bar, const HintOptions& o) {
  std::string out;
  const double close = At(w, "close", bar);
  // A day fed without its times still has the clock of its point index.
  const double time = o.clock >= 0 ? o.clock : At(w, "time", bar);
  // A missing time falls back to the clock of the point's index.
  ClockLine(&out, " 　时间:%.2d:%.2d", IsEmptyValue(time) ? TimeShareClock(bar) : time);
  Line(&out, CFormat(o.priceFormat, close));
  if (PrevCloseKnown(o.prevClose)) {
    Line(&out, CFormat("　 涨跌:%.2f%%", (close - o.prevClose) * 100 / o.prevClose));
  }
  Line(&out, CFormat(" 成交量:%.0f", At(w, "vol", bar)));
  // The day's amounts come in hundreds of yuan.
  const double amount = At(w, "amount", bar);
  // In hundreds of yuan, 2,500,000 prints "25.00亿" and 5,000 prints "50.00万". Amounts of 100 or
  // less are multiplied out to plain yuan.
  if (amount > 1000000) {
    Line(&out, CFormat(" 成交额:%.2f亿", amount / 1000000));
  } else if (amount > 100) {
    Line(&out, CFormat(" 成交额:%.2f万", amount / 100));
  } else {
    Line(&out, CFormat(" 成交额:%.0f", amount * 100));
  }
  return out;
}

// The split/dividend lines of the bar's date. The list ends at the first
// record whose Mode is 0 (the unused tail of the fixed-size field).
void QuanLines(std::string* out, const TStockQuanList& quan, double date) {
  for (const TStockQuan& q : quan) {
    if (q.Mode == 0) return;
    // Only the record whose date equals the bar's date is written, and the loop stops after it.
    if (static_cast<double>(q.date) != date) continue;
    if (q.money > 0) Line(out, CFormat(" 10股送:%.2f元", static_cast<double>(q.money)));
    if (q.Number > 0) Line(out, CFormat(" 10股送:%.2f股", static_cast<double>(q.Number)));
    if (q.PeiMoney > 0) Line(out, CFormat(" 配股价:%.2f元", static_cast<double>(q.PeiMoney)));
    if (q.PeiNumber > 0) Line(out, CFormat(" 10股配:%.2f股", static_cast<double>(q.PeiNumber)));
    return;
  }
}

}  // namespace

std::string WeekdayName(double yyyymmdd) {
  static const char* const kNames[] = {"日", "一", "二", "三", "四", "五", "六"};
  if (!std::isfinite(yyyymmdd)) return std::string();
  const CivilDate d = SplitDateNumber(yyyymmdd);
  // IsoWeekday gives 7 for Sunday, and % 7 maps it to index 0 ("日").
  if (!IsValidDate(d.year, d.month, d.day)) return std::string();
  // IsoWeekday counts Monday as 1 and Sunday as 7.
  return kNames[IsoWeekday(SerialDay(d.year, d.month, d.day)) % 7];
}

// For example, index 0 gives m 30, so 930. Index 120 gives m 150, so 11:30 (1130). Index 121 is
// afternoon with m 1, so 1301.
int TimeShareClock(int index) {
  const bool afternoon = index > 120;
  const int m = afternoon ? index + 30 - 150 : index + 30;
  const int hour = m / 60 + (afternoon ? 13 : 9);
  return hour * 100 + m % 60;
}

std::string HintText(TGS& w, int bar, const HintOptions& o) {
  const Tbian* closes = w.GetBian("close");
  // A negative bar, a window without closes or a bar past them gives empty text.
  if (bar < 0 || closes == nullptr || bar >= closes->len) return std::string();
  if (o.timeShare) return TimeShareText(w, bar, o);

  std::string out;
  const double date = At(w, "date", bar);
  if (o.showCode) {
    const CivilDate d = SplitDateNumber(IsEmptyValue(date) ? 0 : date);
    Line(&out, CFormat("　 日期:%d/%.02d/%.02d", d.year, d.month, d.day) + "/" + WeekdayName(date));
    const double time = At(w, "time", bar);
    if (o.clockLine && !IsEmptyValue(time)) ClockLine(&out, " 　时间: %.2d:%.2d", time);
  }
  if (!IsEmptyValue(o.cursorValue)) Line(&out, CFormat(" 　数值:%.4f", o.cursorValue));

  const double open = At(w, "open", bar), high = At(w, "high", bar), low = At(w, "low", bar);
  const double close = closes->value[static_cast<size_t>(bar)];
  const double vol = At(w, "vol", bar);
  Line(&out, CFormat(" 　开盘:%.4f", open));
  Line(&out, CFormat("　 最高:%.4f", high));
  Line(&out, CFormat(" 　最低:%.4f", low));
  Line(&out, CFormat(" 　收盘:%.4f", close));
  // Volume is shown divided by 100 and the amount in units of 10,000 with "万".
  Line(&out, CFormat(" 成交量:%.0f", vol / 100));
  Line(&out, CFormat(" 成交额:%.2f万", At(w, "amount", bar) / 10000));
  // The change line compares with the previous bar's close and needs that close to be non-zero. It
  // appears only from bar 2 on.
  if (bar > 1) {
    const double prev = closes->value[static_cast<size_t>(bar - 1)];
    if (prev != 0) Line(&out, CFormat("　 涨跌:%.4f%%", (close - prev) * 100 / prev));
  }
  if (low != 0) Line(&out, CFormat("　 振幅:%.2f%%", (high - low) * 100 / low));
  // The turnover and float lines need share records with a non-zero Day1. Turnover also needs a
  // positive float.
  if (o.zu != nullptr && o.zu->Day1 != 0) {
    const double ltg = o.zu->LTG;
    if (ltg > 0) Line(&out, CFormat(" 换手率:%.2f%%", vol / 100 / ltg));
    Line(&out, CFormat(" 流通股:%.2f亿", ltg / 10000));
  }
  if (o.quan != nullptr) QuanLines(&out, *o.quan, date);
  return out;
}

}  // namespace tessaly
