/*
 * Turns journal values into the texts stored in log.mt3. Bar numbers become shortest decimal form,
 * and wall-clock times are split into local calendar parts plus milliseconds before formatting. It
 * also builds a trade's picture path.
 */
#include "trading/journalrows.h"

#include <charconv>
#include <ctime>

#include "base/cformat.h"

namespace tessaly {
namespace {

std::string Shortest(double v) {
  char buf[64];
  // Without a format, to_chars gives the shortest text that reads back as the same double, so
  // 20231117.0 becomes 20231117 and 931.0 becomes 931.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

struct LocalParts {
  std::tm tm{};
  int msec = 0;
};

LocalParts LocalOf(WallClock::time_point t) {
  using namespace std::chrono;
  LocalParts p;
  const auto since = t.time_since_epoch();
  auto secs = duration_cast<seconds>(since);
  // duration_cast truncates toward zero, so -1500 ms gives -1 s and -500 ms; the step below turns
  // that into -2 s and 500 ms.
  auto ms = duration_cast<milliseconds>(since - secs).count();
  if (ms < 0) {  // before 1970: keep the milliseconds positive
    ms += 1000;
    secs -= seconds(1);
  }
  const std::time_t tt = static_cast<std::time_t>(secs.count());
  localtime_r(&tt, &p.tm);
  p.msec = static_cast<int>(ms);
  return p;
}

}  // namespace

std::string TradeDateText(double dateNumber, double timeNumber) {
  return Shortest(dateNumber) + "-" + Shortest(timeNumber);
}

std::string TradeTimeText(WallClock::time_point t) {
  const LocalParts p = LocalOf(t);
  return CFormat("%04d%02d%02d %02d%02d%02d", p.tm.tm_year + 1900, p.tm.tm_mon + 1, p.tm.tm_mday, p.tm.tm_hour,
                 p.tm.tm_min, p.tm.tm_sec);
}

std::string StampText(WallClock::time_point t, bool withMilliseconds) {
  const LocalParts p = LocalOf(t);
  std::string s = CFormat("%04d%02d%02d%02d%02d%02d", p.tm.tm_year + 1900, p.tm.tm_mon + 1, p.tm.tm_mday,
                          p.tm.tm_hour, p.tm.tm_min, p.tm.tm_sec);
  if (withMilliseconds) s += CFormat("%03d", p.msec);
  return s;
}

std::string PicturePathOf(std::string_view key) { return "log\\" + std::string(key) + ".jpg"; }

}  // namespace tessaly
