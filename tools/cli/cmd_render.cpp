// tessaly-cli render: builds a chart control without showing it (offscreen
// platform), feeds it the bars of a quote file as the replay would after a
// sequential start revealing rows 0..ROW, and saves its cached picture.
// With --user-lines, the lines of a user-line file are drawn over the price
// window: those drawn in the rendered period (the others stay hidden, as on
// the chart).
#include <QImage>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chart/tgp.h"
#include "chart/xxline.h"
#include "market/tstock.h"
#include "market/weekstyle.h"
#include "tools/cli/chartsetup.h"
#include "tools/cli/command.h"
#include "tools/cli/quoteload.h"

namespace tessaly::cli {
namespace {

const char* const kUsage =
    "usage: render --file QUOTES --period P [--upto ROW] [--windows N] [--window i=FORMULA]... "
    "[--width W --height H] [--style bar|american|close] [--bottom] [--high] [--user-lines FILE.DGS] "
    "--out chart.png";

int Render(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  WindowFormulas formulas;
  if (std::string error; !SplitWindowFormulas(args, &rest, &formulas, &error)) return Fail(error);
  Options o;
  if (!o.parse(rest, {"file", "period", "upto", "windows", "width", "height", "style", "user-lines", "out"},
                {"bottom", "high"})) {
    return Fail(o.error());
  }
  if (!o.has("file") || !o.has("period") || !o.has("out")) return Fail(kUsage);
  const auto period = ParseWeekStyle(o.get("period"));
  if (!period) return Fail("unknown period '" + o.get("period") + "'");
  int64_t windows = 0, width = 0, height = 0;
  if (!o.integer("windows", 3, 1, 10, &windows) || !o.integer("width", 1200, 10, 16384, &width) ||
      !o.integer("height", 800, 10, 16384, &height))
    return Fail(o.error());
  TKStyple style = TKStyple::ksBar;
  const std::string styleName = o.get("style", "bar");
  if (styleName == "american") {
    style = TKStyple::ksAmericia;
  } else if (styleName == "close") {
    style = TKStyple::ksClose;
  } else if (styleName != "bar") {
    return Fail("--style is bar, american or close");
  }

  // The lines are read before anything is drawn: a file that is refused
  // stops the command with its reason.
  std::vector<std::unique_ptr<XXLine>> lines;
  if (o.has("user-lines")) {
    if (std::string error; !ReadUserLineFile(o.get("user-lines"), &lines, &error)) return Fail(error);
  }

  Tstock stock;
  if (int rc = LoadRevealed(o, &stock); rc != 0) return rc;

  ChartApplication();
  TGP chart;
  const ChartSetup setup{*period, static_cast<int>(windows), static_cast<int>(width), static_cast<int>(height),
                         formulas};
  if (int rc = PrepareChart(chart, stock, setup); rc != 0) return rc;
  chart.SetKStyle(style);
  chart.SetShowBottom(o.has("bottom"));
  chart.SetHigh(o.has("high"));
  const size_t loaded = lines.size();
  size_t shown = 0;
  for (auto& line : lines) {
    shown += line->Fweek == chart.K_Main->ZhouQi;
    chart.K_Main->FLine.push_back(std::move(line));
  }
  chart.EndUpdate();
  if (!chart.Cache().save(QString::fromStdString(o.get("out")))) return Fail("cannot write " + o.get("out"));
  std::printf("%s: %dx%d, %d bars, %d shown from bar %d\n", o.get("out").c_str(), static_cast<int>(width),
              static_cast<int>(height),
              chart.GetDataLength(), chart.GetShowCount(), chart.LeftBar());
  if (o.has("user-lines")) std::printf("user lines: %zu, %zu of this period\n", loaded, shown);
  return 0;
}

Registrar reg("render",
              "render --file QUOTES --period P [--upto ROW] [--windows N] [--window i=FORMULA]... "
              "[--width W --height H] [--style bar|american|close] [--bottom] [--high] [--user-lines FILE.DGS] "
              "--out chart.png   picture of the chart",
              Render);

}  // namespace
}  // namespace tessaly::cli
