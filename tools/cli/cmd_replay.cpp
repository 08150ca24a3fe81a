// tessaly-cli replay: a headless training run. Loads an instrument the way
// choosing it in the program does, then steps the cursor and prints the
// newest bar of the chart's period after each step, future hidden.
#include <cstdio>

#include "base/cformat.h"
#include "base/emptyvalue.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "market/datafileindex.h"
#include "market/showbars.h"
#include "market/tstock.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

int Replay(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"home", "code", "period", "steps", "count", "seed"}, {"minute", "random"}))
    return Fail(o.error());
  if (!o.has("code")) return Fail("usage: replay --code C [--home DIR] [--minute] [--period P] [--steps N] [--count N] [--random --seed S]");
  const bool minute = o.has("minute");
  const auto period = ParseWeekStyle(o.get("period", minute ? "wsMin5" : "wsDay"));
  if (!period) return Fail("unknown period '" + o.get("period") + "'");
  double steps = 10, count = 300, seed = 1;
  if (!ParseNumber(o.get("steps", "10"), &steps) || steps < 0) return Fail("--steps needs a count");
  if (!ParseNumber(o.get("count", "300"), &count) || count < 0) return Fail("--count needs a count");
  if (!ParseNumber(o.get("seed", "1"), &seed)) return Fail("--seed needs a number");

  const auto home = ChooseProgramFolder(o.get("home"), {});
  StderrPrompter prompter;
  const DataFileIndex index = BuildDataFileIndex(home, &prompter);
  const auto path = index.PathFor(o.get("code"), minute);
  if (!index.HasData(o.get("code"), minute)) return Fail("文件：" + path.string() + "不存在");

  Tstock stock;
  stock.prompter = &prompter;
  stock.fileName = path.string();
  stock.FQSMS = o.has("random") ? 1 : 0;
  stock.FQSCount = static_cast<int32_t>(count);
  uint64_t state = static_cast<uint64_t>(seed) * 2654435761u + 1;
  stock.randomRow = [&state](int32_t hi) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int32_t>((state >> 33) % (static_cast<uint64_t>(hi) + 1));
  };
  if (!stock.sjload()) return Fail(stock.loadError);
  stock.nperiod = *period;

  std::printf("%s: %d bars, window rows %d..%d, period %s\n", path.c_str(), stock.fcount, stock.startrow,
              stock.lastrow(), WeekStyleText(*period));
  ShownBars shown;
  const auto show = [&](const char* what) {
    if (!ShowBars(stock, *period, 1, &shown)) {
      std::printf("%-8s row %d: nothing to show in %s\n", what, stock.nIndex, WeekStyleText(*period));
      return;
    }
    const size_t n = shown.size() - 1;
    const double pre = stock.GetPreClose();
    std::printf("%-8s row %6d  %d bars  %08.0f %04.0f  O %s H %s L %s C %s  V %.0f  prev close %s\n", what,
                stock.nIndex, static_cast<int>(shown.size()), shown.date[n], shown.time[n],
                CFormat("%.2f", shown.open[n]).c_str(), CFormat("%.2f", shown.high[n]).c_str(),
                CFormat("%.2f", shown.low[n]).c_str(), CFormat("%.2f", shown.close[n]).c_str(), shown.vol[n],
                IsEmptyValue(pre) ? "-" : CFormat("%.2f", pre).c_str());
  };
  show("start");
  for (int i = 0; i < static_cast<int>(steps) && !stock.Blast(); ++i) {
    stock.NextStep(*period);
    show("step");
  }
  return 0;
}

Registrar reg("replay",
              "replay --code C [--home DIR] [--minute] [--period P] [--steps N] [--count N] [--random --seed S]   headless replay",
              Replay);

}  // namespace
}  // namespace tessaly::cli
