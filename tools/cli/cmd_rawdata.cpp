// tessaly-cli rawdata: what a chart's raw-data file holds, read by the
// chart's own reader — the formula text, each series with its count and its
// first and last values, and the previous close. A file the chart would
// refuse is reported with the reason (exit code 1).
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "base/emptyvalue.h"
#include "chart/rawdatafile.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

const char* const kUsage = "usage: rawdata --in FILE.bin";

// The shortest text that reads back as the same double (locale-free); the
// empty value by name.
std::string Shortest(double v) {
  if (IsEmptyValue(v)) return "empty";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

int RawDataCommand(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"in"})) return Fail(o.error());
  if (!o.has("in")) return Fail(kUsage);
  RawData data;
  std::string error;
  if (!ReadRawDataFile(o.get("in"), &data, &error)) {
    std::fprintf(stderr, "tessaly-cli: %s\n", error.c_str());
    return 1;
  }
  std::printf("formula text:\n%s\n", data.text.c_str());
  std::printf("series: %zu\n", data.series.size());
  for (const RawDataSeries& s : data.series) {
    if (s.values.empty()) {
      std::printf("  %-10s 0\n", s.name.c_str());
    } else {
      std::printf("  %-10s %zu first %s last %s\n", s.name.c_str(), s.values.size(), Shortest(s.values.front()).c_str(),
                  Shortest(s.values.back()).c_str());
    }
  }
  std::printf("previous close: %s\n", data.hasPrevClose ? Shortest(data.prevClose).c_str() : "none");
  return 0;
}

Registrar reg("rawdata", "rawdata --in FILE.bin   the formula text, series and previous close of a raw-data file",
              RawDataCommand);

}  // namespace
}  // namespace tessaly::cli
