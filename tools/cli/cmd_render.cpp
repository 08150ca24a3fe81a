// tessaly-cli render: builds a chart control without showing it (offscreen
// platform), feeds it the bars of a quote file as the replay would after a
// sequential start revealing rows 0..ROW, and saves its cached picture.
#include <QApplication>
#include <QImage>
#include <QObject>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cformat.h"
#include "chart/replayfeed.h"
#include "chart/tgp.h"
#include "formula/funcstr.h"
#include "market/tstock.h"
#include "market/weekstyle.h"
#include "tools/cli/command.h"
#include "tools/cli/quoteload.h"

namespace tessaly::cli {
namespace {

const char* const kUsage =
    "usage: render --file QUOTES --period P [--upto ROW] [--windows N] [--window i=FORMULA]... "
    "[--width W --height H] [--style bar|american|close] [--bottom] [--high] --out chart.png";

// The window number of a "--window i=FORMULA" entry: one of 0 .. 9.
bool WindowIndex(const std::string& text, int* out) {
  double v = 0;
  // The range is checked before the cast: a double outside int has no int.
  if (!ParseNumber(text, &v) || !(v >= 0 && v <= 9) || v != std::trunc(v)) return false;
  *out = static_cast<int>(v);
  return true;
}

// The widgets need an application object; the command makes its own on the
// offscreen platform unless the caller chose a platform.
QApplication& Application() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tessaly-cli";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

int Render(const std::vector<std::string>& args) {
  // --window may repeat; the option parser keeps one value per name.
  std::vector<std::string> rest;
  std::vector<std::pair<int, std::string>> formulas;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--window") {
      rest.push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size()) return Fail("option --window needs a value");
    const std::string& entry = args[++i];
    const size_t eq = entry.find('=');
    int index = 0;
    if (eq == std::string::npos || !WindowIndex(entry.substr(0, eq), &index) || eq + 1 >= entry.size()) {
      return Fail("--window takes i=FORMULA with i in 0..9");
    }
    formulas.emplace_back(index, entry.substr(eq + 1));
  }
  Options o;
  if (!o.parse(rest, {"file", "period", "upto", "windows", "width", "height", "style", "out"}, {"bottom", "high"})) {
    return Fail(o.error());
  }
  if (!o.has("file") || !o.has("period") || !o.has("out")) return Fail(kUsage);
  const auto period = ParseWeekStyle(o.get("period"));
  if (!period) return Fail("unknown period '" + o.get("period") + "'");
  int64_t windows = 0, width = 0, height = 0;
  if (!o.integer("windows", 3, 1, 10, &windows) || !o.integer("width", 1200, 10, 16384, &width) ||
      !o.integer("height", 800, 10, 16384, &height))
    return Fail(o.error());
  // A formula for a window the chart does not show would be dropped unseen.
  for (const auto& entry : formulas) {
    if (entry.first >= windows) {
      return Fail("--window " + std::to_string(entry.first) + " is not shown with --windows " +
                  std::to_string(windows) + " (windows 0 .. " + std::to_string(windows - 1) + ")");
    }
  }
  TKStyple style = TKStyple::ksBar;
  const std::string styleName = o.get("style", "bar");
  if (styleName == "american") {
    style = TKStyple::ksAmericia;
  } else if (styleName == "close") {
    style = TKStyple::ksClose;
  } else if (styleName != "bar") {
    return Fail("--style is bar, american or close");
  }

  Tstock stock;
  if (int rc = LoadRevealed(o, &stock); rc != 0) return rc;

  Application();
  TGP chart;
  // Painting waits for the final size and the bars: the first paint at a
  // width fixes the visible range.
  chart.BeginUpdate();
  chart.resize(static_cast<int>(width), static_cast<int>(height));
  chart.ApplyFormValues();
  const std::string code = std::filesystem::path(stock.fileName).stem().string();
  chart.SetStkName(code);
  chart.SetStkLabel(code);
  chart.SetTechWindows(static_cast<int>(windows));
  chart.SetKStyle(style);
  chart.SetShowBottom(o.has("bottom"));
  chart.SetHigh(o.has("high"));
  for (const auto& [index, formula] : formulas) {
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
  chart.SetZhouQi(*period);
  if (!ShowBars(chart, stock, 1)) {
    return Fail(std::string("no bars for ") + WeekStyleText(*period) + " (tables exist for 1分钟 .. 月线)");
  }
  chart.EndUpdate();
  if (!chart.Cache().save(QString::fromStdString(o.get("out")))) return Fail("cannot write " + o.get("out"));
  std::printf("%s: %dx%d, %d bars, %d shown from bar %d\n", o.get("out").c_str(), static_cast<int>(width),
              static_cast<int>(height),
              chart.GetDataLength(), chart.GetShowCount(), chart.LeftBar());
  return 0;
}

Registrar reg("render",
              "render --file QUOTES --period P [--upto ROW] [--windows N] [--window i=FORMULA]... "
              "[--width W --height H] [--style bar|american|close] [--bottom] [--high] --out chart.png   "
              "picture of the chart",
              Render);

}  // namespace
}  // namespace tessaly::cli
