// Speed of the built-ins where a replay step feels it: one step re-runs the
// program of every visible chart window over all bars, so the chart's
// default windows are measured together, and each catalogue formula alone.
// Single steps show the cost of each kind of loop: HHV(C,250) the block
// extremes, EMA and SMA the recursion, SUMBARS and TOPRANGE the functions
// whose definitions cost n² at worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "formula/barfeed.h"
#include "formula/funcstr.h"
#include "formula/tgs.h"

namespace tessaly {
namespace {

constexpr int kBars = 10001;

// A seeded random walk of daily bars. False (the store's message in
// FErrorString) when the window refuses them, so that a benchmark never
// times the error path of a run without data.
bool Feed(TGS& gs, int n) {
  std::mt19937 rng(2024);
  std::normal_distribution<double> move(0, 0.02), wick(0, 0.008);
  std::uniform_real_distribution<double> volume(2e5, 9e5);
  std::vector<double> date, open, high, low, close, vol, amount;
  double c = 12;
  for (int i = 0; i < n; ++i) {
    double o = c * (1 + wick(rng));
    c = std::round(c * (1 + move(rng)) * 100) / 100;
    date.push_back(20000101 + i);
    open.push_back(o);
    high.push_back(std::max(o, c) * (1 + std::fabs(wick(rng))));
    low.push_back(std::min(o, c) * (1 - std::fabs(wick(rng))));
    close.push_back(c);
    vol.push_back(std::round(volume(rng)));
    amount.push_back(c * vol.back() * 100);
  }
  const std::vector<double> time(static_cast<size_t>(n), 0.0);
  const BarColumns bars{date.data(), time.data(), open.data(), high.data(), low.data(),
                        close.data(), vol.data(),  amount.data(), n};
  return FeedBars(gs, bars);
}

// The chart's default windows: MA on the price window, VOL, then the
// indicators that follow in the tab list. A formula whose built-ins have not
// landed yet is left out and named in the label.
void BM_ReplayStepDefaultWindows(benchmark::State& state) {
  const char* formulas[] = {"MA", "VOL", "MACD", "BOLL", "RSI", "KDJ", "CCI", "DMA", "ATR", "DMI"};
  TGS main;
  if (!Feed(main, kBars)) {
    state.SkipWithError(main.FErrorString.c_str());
    return;
  }
  std::vector<std::unique_ptr<TGS>> windows;
  std::string missing;
  for (const char* f : formulas) {
    auto gs = std::make_unique<TGS>(main);
    if (gs->SetProgText(*CatalogueText(f), "")) {
      windows.push_back(std::move(gs));
    } else {
      missing += std::string(missing.empty() ? "" : ",") + f;
    }
  }
  if (windows.empty()) {
    state.SkipWithError(("no window translates: " + missing).c_str());
    return;
  }
  for (auto _ : state) {
    for (auto& w : windows) benchmark::DoNotOptimize(w->Run(""));
  }
  state.SetLabel(std::to_string(windows.size()) + " windows" + (missing.empty() ? "" : "; not run: " + missing));
}
BENCHMARK(BM_ReplayStepDefaultWindows)->Unit(benchmark::kMicrosecond);

void BM_Catalogue(benchmark::State& state, const std::string& name) {
  TGS gs;
  if (!Feed(gs, kBars)) {
    state.SkipWithError(gs.FErrorString.c_str());
    return;
  }
  auto finance = std::make_shared<TFINANCE>();
  finance->value[7] = 5e9f;
  gs.SetFinance(finance);
  if (!gs.SetProgText(*CatalogueText(name), "")) {
    state.SkipWithError(gs.FErrorString.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(gs.Run(""));
}

void BM_Formula(benchmark::State& state, const char* text) {
  TGS gs;
  if (!Feed(gs, kBars)) {
    state.SkipWithError(gs.FErrorString.c_str());
    return;
  }
  if (!gs.SetProgText(text, "")) {
    state.SkipWithError(gs.FErrorString.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(gs.Run(""));
}
BENCHMARK_CAPTURE(BM_Formula, HHV_C_250, "X:HHV(C,250);")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Formula, LLVBARS_L_250, "X:LLVBARS(L,250);")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Formula, HHV_C_param_250, "N:=INPUT(1,1000,250,250); X:HHV(C,N);")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Formula, MA_C_20, "X:MA(C,20);")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Formula, EMA_C_12, "X:EMA(C,12);")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Formula, SMA_C_6_1, "X:SMA(C,6,1);")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Formula, BIAO_C_plus_O, "X:C+O;")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Formula, IF_C_gt_O, "X:IF(C>O,H,L);")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Formula, SUM_V_param_26, "N:=INPUT(1,1000,26,26); X:SUM(V,N);")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Formula, TOPRANGE_C, "X:TOPRANGE(C);")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Formula, SUMBARS_V_1e7, "X:SUMBARS(V,10000000);")->Unit(benchmark::kMicrosecond);

const bool kCatalogueRegistered = [] {
  for (const CatalogueEntry& e : CatalogueEntries()) {
    benchmark::RegisterBenchmark(("BM_Catalogue/" + e.name).c_str(), BM_Catalogue, e.name)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace tessaly

BENCHMARK_MAIN();
