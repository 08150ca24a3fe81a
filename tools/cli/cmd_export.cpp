// tessaly-cli export: what the chart's popup menu writes for one window of
// a quote file's chart — the report, the table (with or without the "@"
// temporaries), the raw-data file, the whole picture or the window picture —
// through the control's own operations, so the bytes are the program's
// (texts in GB18030 with CR LF; the whole picture JPEG whatever the name).
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/prompter.h"
#include "chart/tgp.h"
#include "market/tstock.h"
#include "market/weekstyle.h"
#include "tools/cli/chartsetup.h"
#include "tools/cli/command.h"
#include "tools/cli/quoteload.h"

namespace tessaly::cli {
namespace {

// Writes one window's export of a quote file's chart to a file. The --window formulas are split
// off first, the rest of the options are parsed and range-checked, and the quote file is loaded
// with its revealed rows. A chart is then prepared with the requested windows, size and formulas,
// and the target window is selected. --kind picks the window's or the chart's own save operation,
// and a one-line summary goes to stdout. The target is checked against the window count before
// anything is loaded.
const char* const kUsage =
    "usage: export --file QUOTES --period P [--upto ROW] [--windows N] [--window i=FORMULA]... --target i "
    "--kind report|table|table-all|raw|picture|window-picture [--width W --height H] --out FILE";

// Each kind leads to exactly one save call in Export's switch.
enum class Kind { kReport, kTable, kTableAll, kRaw, kPicture, kWindowPicture };

// The map is built once, on first use. Its keys are the exact --kind texts, and kind->first
// reappears in the summary line.
const std::map<std::string, Kind>& Kinds() {
  static const std::map<std::string, Kind> kinds = {
      {"report", Kind::kReport},   {"table", Kind::kTable},     {"table-all", Kind::kTableAll},
      {"raw", Kind::kRaw},         {"picture", Kind::kPicture}, {"window-picture", Kind::kWindowPicture},
  };
  return kinds;
}

int Export(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  WindowFormulas formulas;
  // The --window entries are removed here, so Options only sees the remaining arguments.
  if (std::string error; !SplitWindowFormulas(args, &rest, &formulas, &error)) return Fail(error);
  Options o;
  if (!o.parse(rest, {"file", "period", "upto", "windows", "target", "kind", "width", "height", "out"})) {
    return Fail(o.error());
  }
  if (!o.has("file") || !o.has("period") || !o.has("target") || !o.has("kind") || !o.has("out")) return Fail(kUsage);
  const auto period = ParseWeekStyle(o.get("period"));
  if (!period) return Fail("unknown period '" + o.get("period") + "'");
  const auto kind = Kinds().find(o.get("kind"));
  if (kind == Kinds().end()) return Fail("--kind is report, table, table-all, raw, picture or window-picture");
  int64_t windows = 0, target = 0, width = 0, height = 0;
  // Defaults and ranges: windows 3 (1 to 10), target 0 (0 to 9), width 1200 and height 800 (each
  // 10 to 16384).
  if (!o.integer("windows", 3, 1, 10, &windows) || !o.integer("target", 0, 0, 9, &target) ||
      !o.integer("width", 1200, 10, 16384, &width) || !o.integer("height", 800, 10, 16384, &height)) {
    return Fail(o.error());
  }
  // The target is zero-based, so --windows 3 allows targets 0 to 2. --target 3 stops here, before
  // the quote file is read.
  if (target >= windows) {
    return Fail("--target " + std::to_string(target) + " is not shown with --windows " + std::to_string(windows));
  }

  Tstock stock;
  if (int rc = LoadRevealed(o, &stock); rc != 0) return rc;

  ChartApplication();
  TGP chart;
  StderrPrompter prompter;
  chart.SetPrompter(&prompter);
  const ChartSetup setup{*period, static_cast<int>(windows), static_cast<int>(width), static_cast<int>(height),
                         formulas};
  if (int rc = PrepareChart(chart, stock, setup); rc != 0) return rc;
  chart.EndUpdate();
  // The control numbers windows from 1, so target 0 selects window 1.
  chart.SetCurWin(static_cast<int>(target) + 1);
  ChartWindow* w = chart.CurrentWindow();

  const std::string out = o.get("out");
  std::string error;
  bool ok = false;
  switch (kind->second) {
    case Kind::kReport:
      ok = w->SaveToFile(out, &error);
      break;
    case Kind::kTable:
    case Kind::kTableAll:
      ok = w->SaveToExcel(out, kind->second == Kind::kTableAll, &error);
      break;
    case Kind::kRaw:
      ok = w->DataToFile(out, &error);
      break;
    case Kind::kPicture:
      // The control reports a failure through the prompter itself.
      if (!chart.SaveToBmpAll(out)) return 1;
      ok = true;
      break;
    case Kind::kWindowPicture:
      if (!chart.SaveToBmp(out)) return 1;
      ok = true;
      break;
  }
  // Only the three window operations leave ok false, and each fills error.
  if (!ok) {
    std::fprintf(stderr, "tessaly-cli: %s\n", error.c_str());
    return 1;
  }
  const std::string name = w->TechNameUpper();
  // For example "out.csv: table of window 0 (NAME), 250 bars". The parenthesised name appears only
  // when the window has one.
  std::printf("%s: %s of window %d%s, %d bars\n", out.c_str(), kind->first.c_str(), static_cast<int>(target),
              name.empty() ? "" : (" (" + name + ")").c_str(), w->getdatalen());
  return 0;
}

Registrar reg("export",
              "export --file QUOTES --period P [--upto ROW] [--windows N] [--window i=FORMULA]... --target i "
              "--kind report|table|table-all|raw|picture|window-picture [--width W --height H] --out FILE   "
              "what the chart's menu writes for window i",
              Export);

}  // namespace
}  // namespace tessaly::cli
