// tessaly-cli replay: a headless training run. A thin layer over the
// training session: the instrument is chosen as the code-lookup panel
// chooses it, the chart's period set as its control sets it, and each step
// is one press of Next in the "收盘价" training mode and the "当前周期" step
// mode: one whole bar of the chart's period, the base period one base bar
// at a time; the run ends at the last bar. Each line shows the newest bar
// as the chart shows it, future hidden (before the first step the newest
// bar is shown as its open only, as in the window).
//
// There is no user: nothing is journalled or saved, and nothing is written
// into the program folder.
#include <climits>
#include <cstdio>

#include "base/cformat.h"
#include "base/emptyvalue.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "market/datafileindex.h"
#include "market/weekstyle.h"
#include "session/trainingsession.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

constexpr const char* kUsage =
    "usage: replay --code C [--home DIR] [--minute] [--period P] [--steps N] [--count N] [--random --seed S]";

int Replay(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"home", "code", "period", "steps", "count", "seed"}, {"minute", "random"}))
    return Fail(o.error());
  if (!o.has("code")) return Fail(kUsage);
  // The code names a file in the base period's folder and nothing else.
  const std::string code = TrimCode(o.get("code"));
  if (!IsPlainFileName(code)) return Fail("--code needs an instrument code, not '" + o.get("code") + "'");
  // An empty folder name would quietly fall back to the user's own folder.
  if (o.has("home") && o.get("home").empty()) return Fail("--home needs a folder");
  const bool minute = o.has("minute");
  const TWeekStyle base = minute ? TWeekStyle::wsmin1 : TWeekStyle::wsDay;
  const auto period = ParseWeekStyle(o.get("period", minute ? "wsMin5" : "wsDay"));
  if (!period) return Fail("unknown period '" + o.get("period") + "'");
  // Quarter, year and ticks have no table: nothing could be shown or stepped.
  if (Ord(*period) >= kPeriodTableCount)
    return Fail(std::string("no period table for ") + WeekStyleText(*period) + " (tables exist for 1分钟 .. 月线)");
  int64_t steps = 0, count = 0, seed = 0;
  if (!o.integer("steps", 10, 0, INT32_MAX, &steps) || !o.integer("count", 300, 0, INT32_MAX, &count) ||
      !o.integer("seed", 1, 0, kMaxSeed, &seed))
    return Fail(o.error());

  const auto home = ChooseProgramFolder(o.get("home"), {});
  // The session's messages are the command's own, on standard error; a
  // load that fails (no such file, one that does not read) ends the run.
  class FailPrompter : public Prompter {
   public:
    void info(const std::string& text) override { Fail(text); }
    void warning(const std::string& text) override { Fail(text); }
    void error(const std::string& text) override { Fail(text); }
    bool ask(const std::string& text) override { return Fail(text) == 0; }
  } prompter;
  TrainingSession session(home, "", prompter);
  session.SetSaveAfterStep(false);
  Settings settings;
  settings.basePeriod = minute ? 0 : 1;
  settings.trainingMode = 1;  // 收盘价
  settings.stepMode = 1;      // 当前周期
  session.ApplySettings(settings);
  session.SetStartMode(o.has("random") ? 1 : 0, static_cast<int>(count));
  uint64_t state = static_cast<uint64_t>(seed) * 2654435761u + 1;
  session.SetRandomSource([&state](int32_t hi) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int32_t>((state >> 33) % (static_cast<uint64_t>(hi) + 1));
  });
  if (session.ChooseInstrument(code) != LoadResult::kLoaded) return 2;
  // The count says only whether the chart shows the base period.
  session.ShowPeriod(*period, *period == base ? 1 : 2);

  const Tstock& stock = session.stock();
  std::printf("%s: %d bars, window rows %d..%d, period %s\n", session.stockFileName().c_str(), stock.fcount,
              stock.startrow, stock.lastrow(), WeekStyleText(*period));
  const auto show = [&](const char* what) {
    const ShownBars& shown = session.shown();
    if (shown.size() == 0) {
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
  for (int64_t i = 0; i < steps && !stock.Blast(); ++i) {
    const StepOutcome step = session.StepForward();
    if (!step.advanced) {
      // A step that reveals nothing would repeat forever; say where it stuck.
      std::fprintf(stderr, "tessaly-cli: a step in %s reveals nothing after row %d\n", WeekStyleText(*period),
                   stock.nIndex);
      return 1;
    }
    show("step");
  }
  return 0;
}

Registrar reg("replay",
              "replay --code C [--home DIR] [--minute] [--period P] [--steps N] [--count N] [--random --seed S]   "
              "headless replay",
              Replay);

}  // namespace
}  // namespace tessaly::cli
