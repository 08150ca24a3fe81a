// tessaly-cli gen: writes generated quote files for benchmarks and demos.
// Every file goes to <out>/DayData/<code>.TXT or <out>/MinData/<code>.TXT:
// each code must be a plain file name, and all of them are checked before
// the first file is written, so a bad list writes nothing.
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "market/samplegen.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

constexpr const char* kUsage =
    "usage: gen --out DIR [--codes 600000,000002] [--days N] [--minute] [--seed S] [--start yyyymmdd]";

int Gen(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"out", "codes", "days", "seed", "start"}, {"minute"}))
    return Fail(o.error());
  if (!o.has("out")) return Fail(kUsage);
  if (o.get("out").empty()) return Fail("--out needs a folder");
  int64_t days = 0, seed = 0, start = 0;
  if (!o.integer("days", 250, 1, 100000, &days) || !o.integer("seed", 1, 0, kMaxSeed, &seed) ||
      !o.integer("start", 20100104, 10101, 99991231, &start))
    return Fail(o.error());
  const CivilDate first = SplitDateNumber(static_cast<double>(start));
  if (!IsValidDate(first.year, first.month, first.day))
    return Fail("--start needs a date yyyymmdd, not '" + o.get("start") + "'");
  // A trading year has more than half of the calendar's days, so twice as
  // many calendar days as trading days always hold the file; its dates stay
  // in the years the readers accept.
  if (SerialDay(first.year, first.month, first.day) + 2 * days > SerialDay(9999, 12, 31))
    return Fail("--days " + o.get("days", "250") + " from --start " + o.get("start") + " run past the year 9999");

  // "a,,b" and a trailing comma name an empty code: refused like any other
  // name that is not a file name.
  std::vector<std::string> codes;
  const std::string list = o.get("codes", "600000");
  for (size_t from = 0;;) {
    const size_t comma = list.find(',', from);
    codes.push_back(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  for (const std::string& code : codes) {
    if (!IsPlainFileName(code)) return Fail("--codes needs plain file names, not '" + code + "'");
  }

  for (const std::string& code : codes) {
    QuoteGenOptions g;
    g.code = code;
    g.minute = o.has("minute");
    g.days = static_cast<int32_t>(days);
    g.seed = static_cast<uint64_t>(seed);
    g.startDate = static_cast<int32_t>(start);
    const std::string path = o.get("out") + (g.minute ? "/MinData/" : "/DayData/") + code + ".TXT";
    std::string error;
    if (!WriteQuoteFile(path, g, &error)) return Fail(error);
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

Registrar reg("gen", "gen --out DIR [--codes C1,C2] [--days N] [--minute] [--seed S] [--start yyyymmdd]   "
              "generated quote files", Gen);

}  // namespace
}  // namespace tessaly::cli
