/*
 * Maps each chart period to its enumeration name and its displayed text through one table indexed
 * by ordinal, and parses any of the three forms back to a period. WeekStyleText and WeekStyleName
 * return an empty string for an ordinal outside the table. ParseWeekStyle tries a number first,
 * and searches the table's names and texts only when the text is not wholly a number.
 */
#include "market/weekstyle.h"

#include <charconv>

#include "base/textcodec.h"

namespace tessaly {
namespace {

struct WeekStyleRow {
  const char* name;
  const char* text;
};

// Row i must describe the period whose ordinal is i, since every lookup indexes this table with
// Ord or returns the row index as the period.
constexpr WeekStyleRow kRows[kWeekStyleCount] = {
    {"wsmin1", "1分钟"},   {"wsMin3", "3分钟"},     {"wsMin5", "5分钟"},     {"wsmin10", "10分钟"},
    {"wsMin15", "15分钟"}, {"wsMin30", "30分钟"},   {"wsMin60", "60分钟"},   {"wsMin120", "120分钟"},
    {"wsMin240", "240分钟"}, {"wsMin480", "480分钟"}, {"wsDay", "日线"},       {"wsWeek", "周线"},
    {"wsMonth", "月线"},   {"wsDay45", "45天"},     {"wsJi", "季线"},        {"wsYear", "年线"},
    {"wsFenBi", "分笔线"}, {"wsNone", "自定义"},
};

}  // namespace

const char* WeekStyleText(TWeekStyle w) {
  const int i = Ord(w);
  return i >= 0 && i < kWeekStyleCount ? kRows[i].text : "";
}

const char* WeekStyleName(TWeekStyle w) {
  const int i = Ord(w);
  return i >= 0 && i < kWeekStyleCount ? kRows[i].name : "";
}

std::optional<TWeekStyle> ParseWeekStyle(std::string_view text) {
  int n = -1;
  auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  // Only a text that is entirely a decimal number takes this path, and it never falls through to
  // the name search: "10" gives wsmin10, while "18" or "-1" give no period.
  if (!text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size()) {
    if (n >= 0 && n < kWeekStyleCount) return static_cast<TWeekStyle>(n);
    return std::nullopt;
  }
  for (int i = 0; i < kWeekStyleCount; ++i) {
    // Names compare ignoring ASCII case and texts compare byte for byte; the first matching row
    // wins.
    if (AsciiIEquals(text, kRows[i].name) || text == kRows[i].text) return static_cast<TWeekStyle>(i);
  }
  return std::nullopt;
}

}  // namespace tessaly
