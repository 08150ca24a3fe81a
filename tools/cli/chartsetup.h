#pragma once
// The chart the commands render and export build from a quote file: an
// offscreen control with the main window's form values, the given window
// count and window formulas, fed the revealed bars of one period as the
// replay feeds them. Header-only so that only the commands that include it
// (and link the chart library) pull in Qt.
#include <QApplication>
#include <unistd.h>
#include <QObject>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/cformat.h"
#include "chart/replayfeed.h"
#include "chart/tgp.h"
#include "formula/funcstr.h"
#include "market/tstock.h"
#include "market/weekstyle.h"
#include "tools/cli/command.h"

namespace tessaly::cli {

// The widgets need an application object; the commands make their own on
// the offscreen platform unless the caller chose a platform.
inline QApplication& ChartApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Without a runtime folder Qt picks /tmp/runtime-<user> itself but says so
  // on stderr at every start, among the command's own messages; the same
  // folder, made owner-only as Qt wants it, is given here instead.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const std::filesystem::path runtime =
        std::filesystem::temp_directory_path() / ("runtime-" + std::to_string(::getuid()));
    std::error_code ec;
    std::filesystem::create_directories(runtime, ec);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ec);
    if (!ec) qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
  }
  static int argc = 1;
  static char name[] = "tessaly-cli";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// A window number of the K-line stack: one of 0 .. 9.
inline bool ChartWindowIndex(const std::string& text, int* out) {
  double v = 0;
  // The range is checked before the cast: a double outside int has no int.
  if (!ParseNumber(text, &v) || !(v >= 0 && v <= 9) || v != std::trunc(v)) return false;
  *out = static_cast<int>(v);
  return true;
}

using WindowFormulas = std::vector<std::pair<int, std::string>>;

// Takes the repeatable "--window i=FORMULA" entries out of args (the option
// parser keeps one value per name); the other arguments go to *rest.
inline bool SplitWindowFormulas(const std::vector<std::string>& args, std::vector<std::string>* rest,
                                WindowFormulas* formulas, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--window") {
      rest->push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size()) {
      *error = "option --window needs a value";
      return false;
    }
    const std::string& entry = args[++i];
    const size_t eq = entry.find('=');
    int index = 0;
    if (eq == std::string::npos || !ChartWindowIndex(entry.substr(0, eq), &index) || eq + 1 >= entry.size()) {
      *error = "--window takes i=FORMULA with i in 0..9";
      return false;
    }
    formulas->emplace_back(index, entry.substr(eq + 1));
  }
  return true;
}

struct ChartSetup {
  TWeekStyle period = TWeekStyle::wsDay;
  int windows = 3;
  int width = 1200, height = 800;
  WindowFormulas formulas;
};

// Builds the chart and feeds it, leaving painting held (BeginUpdate) so the
// caller can set display options before its EndUpdate. The chart was made
// after ChartApplication(). Returns 0, or the exit code after the message
// has been printed.
inline int PrepareChart(TGP& chart, const Tstock& stock, const ChartSetup& s) {
  // A formula for a window the chart does not show would be dropped unseen.
  for (const auto& entry : s.formulas) {
    if (entry.first >= s.windows) {
      return Fail("--window " + std::to_string(entry.first) + " is not shown with --windows " +
                  std::to_string(s.windows) + " (windows 0 .. " + std::to_string(s.windows - 1) + ")");
    }
  }
  // Painting waits for the final size and the bars: the first paint at a
  // width fixes the visible range.
  chart.BeginUpdate();
  chart.resize(s.width, s.height);
  chart.ApplyFormValues();
  const std::string code = std::filesystem::path(stock.fileName).stem().string();
  chart.SetStkName(code);
  chart.SetStkLabel(code);
  chart.SetTechWindows(s.windows);
  for (const auto& [index, formula] : s.formulas) {
    // Without bars the run fails; what counts here is the translation.
    ChartWindow* w = chart.WindowAt(index);
    std::vector<std::string> steps;
    const std::string* catalogued = CatalogueText(formula);
    if (!w->Translate(catalogued != nullptr ? *catalogued : formula, &steps) || steps.empty()) {
      return Fail("window " + std::to_string(index) + ": " + w->FErrorString);
    }
    if (catalogued != nullptr) {
      chart.SetWFCZY(index, formula);
    } else {
      chart.SetWFCString(index, formula);
    }
  }
  QObject::connect(&chart, &TGP::OnError, [](QObject*, const QString& text) {
    std::fprintf(stderr, "tessaly-cli: formula: %s\n", text.toStdString().c_str());
  });
  chart.SetZhouQi(s.period);
  if (!ShowBars(chart, stock, 1)) {
    return Fail(std::string("no bars for ") + WeekStyleText(s.period) + " (tables exist for 1分钟 .. 月线)");
  }
  return 0;
}

}  // namespace tessaly::cli
