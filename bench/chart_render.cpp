// Chart speed on a 1920 x 1080 control with 10 001 daily bars: a full
// repaint with 3 windows (MA, VOL, MACD) and with all 10, the anti-aliased
// mode, and one replay step end to end (fold, hand-over, every visible
// window re-run, repaint).
//
//   build/bench/chart_render_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Not named *_bench.cpp: the generic rule links the core only; this one
// needs the chart library and Qt (offscreen platform).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "bench/qtbenchmain.h"
#include "chart/replayfeed.h"
#include "chart/tgp.h"
#include "market/samplegen.h"
#include "market/tstock.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaly;

constexpr int kShown = 10001;

// 12 000 trading days, so a replay can step on past the 10 001 shown.
const fs::path& DailyFile() {
  static const fs::path path = [] {
    const fs::path p = fs::temp_directory_path() / "tessaly-bench-chart-600000.TXT";
    QuoteGenOptions o;
    o.code = "600000";
    o.days = 12000;
    o.startDate = 19700105;
    std::string error;
    if (!fs::exists(p) && !WriteQuoteFile(p, o, &error)) std::abort();
    return p;
  }();
  return path;
}

// Revealed up to row `last` (0-based).
std::unique_ptr<Tstock> Stock(int last) {
  auto s = std::make_unique<Tstock>();
  s->fileName = DailyFile().string();
  s->FQSMS = 0;
  s->FQSCount = last;
  if (!s->sjload()) std::abort();
  return s;
}

std::unique_ptr<TGP> Chart(int windows) {
  auto gp = std::make_unique<TGP>();
  gp->resize(1920, 1080);
  gp->ApplyFormValues();
  gp->SetTechWindows(windows);
  gp->SetWFCZY(2, "MACD");
  gp->ReDraw();
  return gp;
}

void Repaint(benchmark::State& state, int windows, bool high) {
  auto stock = Stock(kShown + 500);
  auto gp = Chart(windows);
  gp->SetHigh(high);
  if (!ShowBars(*gp, *stock, 1) || gp->GetDataLength() != kShown) state.SkipWithError("feed failed");
  for (auto _ : state) {
    gp->ReDraw();
    benchmark::DoNotOptimize(gp->Cache().constBits());
  }
  state.counters["bars_shown"] = gp->GetShowCount();
}

void BM_Repaint3Windows(benchmark::State& state) { Repaint(state, 3, false); }
BENCHMARK(BM_Repaint3Windows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Repaint10Windows(benchmark::State& state) { Repaint(state, 10, false); }
BENCHMARK(BM_Repaint10Windows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Repaint3WindowsAntiAliased(benchmark::State& state) { Repaint(state, 3, true); }
BENCHMARK(BM_Repaint3WindowsAntiAliased)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of the replay as the main window makes it: reveal the next bar,
// hand the last 10 001 bars over, every visible window runs, one repaint.
void BM_ReplayStep3Windows(benchmark::State& state) {
  const int start = kShown + 100;
  auto stock = Stock(start);
  auto gp = Chart(3);
  ShowBars(*gp, *stock, 1);
  for (auto _ : state) {
    if (stock->Blast()) {
      state.PauseTiming();
      stock = Stock(start);
      state.ResumeTiming();
    }
    stock->Next();
    if (!ShowBars(*gp, *stock, 1)) state.SkipWithError("hand-over failed");
  }
  state.counters["bars"] = gp->GetDataLength();
}
BENCHMARK(BM_ReplayStep3Windows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TESSALY_QT_BENCHMARK_MAIN("chart_render_bench")
