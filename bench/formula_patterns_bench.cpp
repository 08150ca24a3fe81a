// Speed of the pattern and statistics built-ins over a full window of
// 10 001 daily bars, each run as a one-statement program (the cost a replay
// step pays for it): SAR's window extremes, ZIG's scan, COST and WINNER
// rebuilding the price-level table from bar 0, STD's running means.
//
// Two data sets: a share price (a random walk around 12 with 2 % days)
// and an index level (around 3000, so the table runs into its 20 001-level
// cap and each WINNER bar spans tens of levels).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "formula/tgs.h"

namespace tessaly {
namespace {

constexpr int kBars = 10001;

// False (the store's message in FErrorString) when the window refuses the
// bars, so that a benchmark never times a run without data.
bool Feed(TGS& gs, double start) {
  std::mt19937 rng(2024);
  std::normal_distribution<double> move(0, 0.02), wick(0, 0.008);
  std::uniform_real_distribution<double> volume(2e5, 9e5);
  std::vector<double> date, open, high, low, close, vol;
  double c = start;
  for (int i = 0; i < kBars; ++i) {
    const double o = c * (1 + wick(rng));
    c = std::round(c * (1 + move(rng)) * 100) / 100;
    date.push_back(20000101 + i);
    open.push_back(o);
    high.push_back(std::max(o, c) * (1 + std::fabs(wick(rng))));
    low.push_back(std::min(o, c) * (1 - std::fabs(wick(rng))));
    close.push_back(c);
    vol.push_back(std::round(volume(rng)));
  }
  for (auto [name, v] : {std::pair{"date", &date}, std::pair{"open", &open}, std::pair{"high", &high},
                         std::pair{"low", &low}, std::pair{"close", &close}, std::pair{"vol", &vol}}) {
    if (gs.AddAll(name, v->data(), kBars) == nullptr) return false;
  }
  return true;
}

void BM_Statement(benchmark::State& state, const std::string& text, double start) {
  TGS gs;
  if (!Feed(gs, start) || !gs.SetProgText(text, "")) {
    state.SkipWithError(gs.FErrorString.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(gs.Run(""));
  state.SetItemsProcessed(state.iterations() * kBars);
}

constexpr double kShare = 12, kIndex = 3000;

// What any one-statement run costs besides its built-in: a copy of the close.
BENCHMARK_CAPTURE(BM_Statement, Copy, std::string("R:C;"), kShare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, SAR, std::string("R:SAR(4,2,20);"), kShare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, SARTURN, std::string("R:SARTURN(10,2,20);"), kShare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, ZIG, std::string("R:ZIG(3,5);"), kShare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, PEAK, std::string("R:PEAK(1,5,2);"), kShare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, COST, std::string("R:COST(50);"), kShare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, WINNER, std::string("R:WINNER(C);"), kShare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, COST_index, std::string("R:COST(50);"), kIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, WINNER_index, std::string("R:WINNER(C);"), kIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, STD, std::string("R:STD(C,20);"), kShare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, AVEDEV, std::string("R:AVEDEV(C,14);"), kShare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, SLOPE, std::string("R:SLOPE(C,20);"), kShare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, FINDHIGH, std::string("R:FINDHIGH(C,0,60,3);"), kShare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statement, EXIST, std::string("R:EXIST(C>O,10);"), kShare)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessaly

BENCHMARK_MAIN();
