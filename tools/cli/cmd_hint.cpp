// tessaly-cli hint: the information panel's text for one bar of a quote
// file's chart, as the panel shows it with the cursor on that bar and no
// value under the cursor. The chart is built offscreen and fed as the
// replay feeds it (see render); the text comes from the control itself.
#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/replayfeed.h"
#include "chart/tgp.h"
#include "market/tstock.h"
#include "market/weekstyle.h"
#include "tools/cli/chartsetup.h"
#include "tools/cli/command.h"
#include "tools/cli/quoteload.h"

namespace tessaly::cli {
namespace {

const char* const kUsage = "usage: hint --file QUOTES --period P [--upto ROW] --bar N [--hide-code]";

int Hint(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"file", "period", "upto", "bar"}, {"hide-code"})) return Fail(o.error());
  if (!o.has("file") || !o.has("period") || !o.has("bar")) return Fail(kUsage);
  const auto period = ParseWeekStyle(o.get("period"));
  if (!period) return Fail("unknown period '" + o.get("period") + "'");
  int64_t bar = 0;
  if (!o.integer("bar", 0, INT32_MIN, INT32_MAX, &bar)) return Fail(o.error());

  Tstock stock;
  if (int rc = LoadRevealed(o, &stock); rc != 0) return rc;

  ChartApplication();
  TGP chart;
  chart.BeginUpdate();
  chart.resize(1200, 800);
  chart.ApplyFormValues();
  chart.SetZhouQi(*period);
  chart.SetShowCode(!o.has("hide-code"));
  if (!ShowBars(chart, stock, 1)) {
    return Fail(std::string("no bars for ") + WeekStyleText(*period) + " (tables exist for 1分钟 .. 月线)");
  }
  chart.EndUpdate();
  const int n = chart.GetDataLength();
  if (bar < 0 || bar >= n) {
    return Fail("--bar " + o.get("bar") + " is outside the chart's bars 0 .. " + std::to_string(n - 1));
  }
  const std::string text = chart.GetCurValueInf(static_cast<int>(bar));
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

Registrar reg("hint",
              "hint --file QUOTES --period P [--upto ROW] --bar N [--hide-code]   "
              "the information panel's text of bar N",
              Hint);

}  // namespace
}  // namespace tessaly::cli
