// Market data speed: loading and folding a large one-minute file against
// merely reading it, replay steps, and the hand-over to the chart.
//
//   build/bench/market_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "base/programfolder.h"
#include "market/samplegen.h"
#include "market/showbars.h"
#include "market/tstock.h"

namespace {

namespace fs = std::filesystem;
using tessaly::Tstock;

// 2 500 trading days of one-minute bars: 600 000 lines plus the footer.
const fs::path& BigMinuteFile() {
  static const fs::path path = [] {
    const fs::path p = fs::temp_directory_path() / "tessaly-bench-600000.TXT";
    tessaly::QuoteGenOptions o;
    o.code = "600000";
    o.minute = true;
    o.days = 2500;
    std::string error;
    if (!fs::exists(p) && !tessaly::WriteQuoteFile(p, o, &error)) std::abort();
    return p;
  }();
  return path;
}

// The floor: reading the file into memory and nothing else.
void BM_ReadFileOnly(benchmark::State& state) {
  const fs::path& p = BigMinuteFile();
  std::string bytes;
  for (auto _ : state) {
    tessaly::ReadWholeFile(p, &bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(p)));
}
BENCHMARK(BM_ReadFileOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh load that reveals the whole file: read, parse, fold into all
// thirteen period tables.
void BM_LoadAndFoldAll(benchmark::State& state) {
  const fs::path& p = BigMinuteFile();
  for (auto _ : state) {
    Tstock s;
    s.fileName = p.string();
    s.FQSCount = INT32_MAX;
    if (!s.sjload() || s.lastrow() != s.fcount - 1) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(s.DMP[0].value.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(p)));
}
BENCHMARK(BM_LoadAndFoldAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// One replay step: reveal the next base bar and fold it into the tables.
void BM_NextStep(benchmark::State& state) {
  Tstock s;
  s.fileName = BigMinuteFile().string();
  s.FQSCount = 0;
  s.sjload();
  for (auto _ : state) {
    if (s.Blast()) {
      state.PauseTiming();
      s.ReCal(tessaly::TWeekStyle::wsMin5);  // rewinding: back to the first row
      s.nIndex = 0;
      s.startrow = 0;
      s.Setlastrow(0);
      s.ReCal(tessaly::TWeekStyle::wsMin5);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(s.Next());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_NextStep);

// The hand-over of the newest 10 001 entries to the chart.
void BM_ShowBars(benchmark::State& state) {
  Tstock s;
  s.fileName = BigMinuteFile().string();
  s.FQSCount = 20000;
  s.sjload();
  tessaly::ShownBars shown;
  for (auto _ : state) {
    tessaly::ShowBars(s, tessaly::TWeekStyle::wsmin1, 0, &shown);
    benchmark::DoNotOptimize(shown.close.data());
  }
}
BENCHMARK(BM_ShowBars)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
