#pragma once
// Chart periods. The ordinals are stored in settings and chart files, so
// they never change.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

enum class TWeekStyle : uint8_t {
  wsmin1 = 0,
  wsMin3,
  wsMin5,
  wsmin10,
  wsMin15,
  wsMin30,
  wsMin60,
  wsMin120,
  wsMin240,
  wsMin480,
  wsDay,
  wsWeek,
  wsMonth,
  wsDay45,
  wsJi,
  wsYear,
  wsFenBi,
  wsNone,
};

inline constexpr int kWeekStyleCount = 18;

inline constexpr int Ord(TWeekStyle w) { return static_cast<int>(w); }

// The period text the chart shows ("日线", "5分钟", ...).
const char* WeekStyleText(TWeekStyle w);
// The enumeration name ("wsDay").
const char* WeekStyleName(TWeekStyle w);

// Accepts the ordinal ("10"), the enumeration name ("wsDay", any ASCII
// case) or the period text ("日线").
std::optional<TWeekStyle> ParseWeekStyle(std::string_view text);

}  // namespace tessaly
