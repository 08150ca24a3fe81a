// tessaly-cli gen: writes generated quote files for benchmarks and demos.
#include <cstdio>
#include <sstream>

#include "base/cformat.h"
#include "market/samplegen.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

int Gen(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"out", "codes", "days", "seed", "start"}, {"minute"}))
    return Fail(o.error());
  if (!o.has("out")) return Fail("usage: gen --out DIR [--codes 600000,000002] [--days N] [--minute] [--seed S] [--start yyyymmdd]");
  double days = 250, seed = 1, start = 20100104;
  if (!ParseNumber(o.get("days", "250"), &days) || days < 1 || days > 100000) return Fail("--days needs 1..100000");
  if (!ParseNumber(o.get("seed", "1"), &seed) || seed < 0) return Fail("--seed needs a non-negative number");
  if (!ParseNumber(o.get("start", "20100104"), &start)) return Fail("--start needs a date yyyymmdd");

  std::stringstream codes(o.get("codes", "600000"));
  std::string code;
  while (std::getline(codes, code, ',')) {
    if (code.empty()) continue;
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

Registrar reg("gen", "gen --out DIR [--codes C1,C2] [--days N] [--minute] [--seed S]   generated quote files", Gen);

}  // namespace
}  // namespace tessaly::cli
