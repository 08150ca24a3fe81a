// Export and chart-file speed with 10 001 daily bars: the table of a window
// with 20 series (8 raw, 12 computed) written to a file, the whole picture of
// a 1920 x 1080 control with 10 windows as a JPEG of quality 100, and a
// raw-data file written and read back into a fresh window (its formula run
// on the loaded bars included).
//
//   build/bench/chart_exports_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Not named *_bench.cpp: the generic rule links the core only; this one
// needs the chart library and Qt (offscreen platform).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/qtbenchmain.h"
#include "chart/chartwindow.h"
#include "chart/tgp.h"
#include "formula/barfeed.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaly;

constexpr int kBars = 10001;

struct Columns {
  std::vector<double> date, time, open, high, low, close, vol, amount;
};

// A deterministic wave of daily bars.
const Columns& Bars() {
  static const Columns c = [] {
    Columns b;
    for (int i = 0; i < kBars; ++i) {
      const double close = 20 + 4 * std::sin(i * 0.07) + (i % 5) * 0.2 + i * 0.001;
      const double open = i % 3 == 2 ? close + 0.4 : close - 0.4;
      b.date.push_back(19900101 + (i / 28) % 12 * 100 + i % 28 + (i / 336) * 10000);
      b.time.push_back(0);
      b.open.push_back(open);
      b.close.push_back(close);
      b.high.push_back(std::max(open, close) + 0.3);
      b.low.push_back(std::min(open, close) - 0.3);
      b.vol.push_back(1000 + (i % 9) * 100);
      b.amount.push_back(b.vol.back() * close);
    }
    return b;
  }();
  return c;
}

// Twelve results, the longer averages with their warm-up of empty values.
const char* const kTwelveSeries =
    "M2:MA(CLOSE,2);M3:MA(CLOSE,3);M5:MA(CLOSE,5);M8:MA(CLOSE,8);M13:MA(CLOSE,13);M21:MA(CLOSE,21);"
    "M34:MA(CLOSE,34);M55:MA(CLOSE,55);E12:EMA(CLOSE,12);E26:EMA(CLOSE,26);H:HHV(HIGH,20);L:LLV(LOW,20);";

fs::path Scratch(const char* name) { return fs::temp_directory_path() / name; }

void BM_TableOf20Series(benchmark::State& state) {
  ChartWindow w;
  FeedBars(w, ColumnsOf(Bars()));
  if (!w.SetProgText(kTwelveSeries, "") || w.MainBian().size() + w.NameBian().size() != 20) {
    state.SkipWithError("window not set up");
    return;
  }
  const std::string file = Scratch("tessaly-bench-table.csv").string();
  for (auto _ : state) {
    if (!w.SaveToExcel(file, true)) state.SkipWithError("write failed");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
  fs::remove(file);
}
BENCHMARK(BM_TableOf20Series)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholePictureJpeg(benchmark::State& state) {
  TGP gp;
  gp.BeginUpdate();
  gp.resize(1920, 1080);
  gp.ApplyFormValues();
  gp.SetTechWindows(10);
  gp.SetWFCZY(2, "MACD");
  FeedEachSeries(ColumnsOf(Bars()), [&gp](const char* name, const double* values, int count, bool last) {
    return gp.AddALL(name, values, count, last);
  });
  gp.EndUpdate();
  if (gp.GetDataLength() != kBars) {
    state.SkipWithError("feed failed");
    return;
  }
  const std::string file = Scratch("tessaly-bench-picture_ALL.BMP").string();
  for (auto _ : state) {
    // The cross-hair is on, as when the main window saves a trade's picture.
    gp.curx = 900;
    gp.cury = 300;
    if (!gp.SaveToBmpAll(file)) state.SkipWithError("save failed");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
  fs::remove(file);
}
BENCHMARK(BM_WholePictureJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawDataRoundTrip(benchmark::State& state) {
  ChartWindow w;
  FeedBars(w, ColumnsOf(Bars()));
  w.SetProgText("M5:MA(CLOSE,5);M10:MA(CLOSE,10);", "");
  w.Prevclose = 20;
  const std::string file = Scratch("tessaly-bench-raw.bin").string();
  for (auto _ : state) {
    ChartWindow fresh;
    if (!w.DataToFile(file) || !fresh.DataFromFile(file) || fresh.getdatalen() != kBars) {
      state.SkipWithError("round trip failed");
    }
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
  fs::remove(file);
}
BENCHMARK(BM_RawDataRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TESSALY_QT_BENCHMARK_MAIN("chart_exports_bench")
