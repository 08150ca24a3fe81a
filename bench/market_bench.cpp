// Market data speed and memory: loading and folding large one-minute files
// (600 000, 1 500 000 and 6 000 000 lines) against merely reading them,
// replay steps, and the hand-over to the chart. A load is held to 3 x the
// file + 50 MB of peak memory: the load benchmarks report the heap a loaded
// series keeps (heap_MiB, the end of a load is its peak: the file is read a
// block at a time) beside that bound (bound_MiB); `tessaly-cli load`
// reports the process's peak on the same files.
//
//   build/bench/market_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// The files are generated under the temporary folder on first use and
// removed when the program ends.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "base/programfolder.h"
#include "market/samplegen.h"
#include "market/showbars.h"
#include "market/tstock.h"

namespace {

namespace fs = std::filesystem;
using tessaly::Tstock;

// `lines` one-minute bars (240 a trading day) plus the footer.
const fs::path& MinuteFile(int64_t lines) {
  static std::map<int64_t, fs::path> made;
  static std::once_flag cleanup;
  std::call_once(cleanup, [] {
    std::atexit([] {
      std::error_code ec;
      for (const auto& [n, p] : made) fs::remove(p, ec);
    });
  });
  auto [it, fresh] = made.try_emplace(lines);
  if (fresh) {
    it->second = fs::temp_directory_path() / ("tessaly-bench-" + std::to_string(lines) + ".TXT");
    tessaly::QuoteGenOptions o;
    o.code = "600000";
    o.minute = true;
    o.days = static_cast<int>(lines / 240);
    std::string error;
    if (!tessaly::WriteQuoteFile(it->second, o, &error)) std::abort();
  }
  return it->second;
}
const fs::path& BigMinuteFile() { return MinuteFile(600000); }

double HeapMiB() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The floor: reading the file into memory and nothing else.
void BM_ReadFileOnly(benchmark::State& state) {
  const fs::path& p = MinuteFile(state.range(0));
  std::string bytes;
  for (auto _ : state) {
    tessaly::ReadWholeFile(p, &bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(p)));
}
BENCHMARK(BM_ReadFileOnly)->Arg(600000)->Arg(1500000)->Arg(6000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh load that reveals the whole file: read, parse, fold into all
// thirteen period tables.
void BM_LoadAndFoldAll(benchmark::State& state) {
  const fs::path& p = MinuteFile(state.range(0));
  const double before = HeapMiB();
  double kept = 0;
  for (auto _ : state) {
    Tstock s;
    s.fileName = p.string();
    s.FQSCount = INT32_MAX;
    if (!s.sjload() || s.lastrow() != s.fcount - 1) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(s.DMP[0].value.size());
    kept = HeapMiB() - before;
  }
  const double fileMiB = static_cast<double>(fs::file_size(p)) / (1024.0 * 1024.0);
  state.counters["heap_MiB"] = kept;
  state.counters["bound_MiB"] = tessaly::kLoadBoundFileFactor * fileMiB + tessaly::kLoadBoundSlackMb;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(p)));
}
BENCHMARK(BM_LoadAndFoldAll)->Arg(600000)->Arg(1500000)->Arg(6000000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
