// User lines on a 1920 x 1080 control with 10 001 daily bars and 10 windows:
// a whole repaint without lines and with 1 000 lines on the price window
// (their cost is the difference), and one press hit-testing the 1 000 lines.
//
//   build/bench/chart_userlines_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Not named *_bench.cpp: it needs the chart library and Qt (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <random>

#include "bench/qtbenchmain.h"
#include "chart/replayfeed.h"
#include "chart/tgp.h"
#include "market/samplegen.h"
#include "market/tstock.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaly;

constexpr int kShown = 10001;
constexpr int kLines = 1000;

const fs::path& DailyFile() {
  static const fs::path path = [] {
    const fs::path p = fs::temp_directory_path() / "tessaly-bench-userlines-600000.TXT";
    QuoteGenOptions o;
    o.code = "600000";
    o.days = kShown + 10;
    o.startDate = 19700105;
    std::string error;
    if (!fs::exists(p) && !WriteQuoteFile(p, o, &error)) std::abort();
    return p;
  }();
  return path;
}

std::unique_ptr<TGP> Chart() {
  static const std::unique_ptr<Tstock> stock = [] {
    auto s = std::make_unique<Tstock>();
    s->fileName = DailyFile().string();
    s->FQSMS = 0;
    s->FQSCount = kShown - 1;
    if (!s->sjload()) std::abort();
    return s;
  }();
  auto gp = std::make_unique<TGP>();
  gp->resize(1920, 1080);
  gp->ApplyFormValues();
  gp->SetTechWindows(10);
  if (!ShowBars(*gp, *stock, 1) || gp->GetDataLength() != kShown) std::abort();
  gp->ReDraw();
  return gp;
}

// Lines spread over the shown bars and the price range: segments, or a mix
// of the tools without labels (segments, straight lines, arrows, rays, arcs,
// rectangles, vertical lines).
void AddLines(TGP& gp, bool mixed) {
  ChartWindow& w = *gp.K_Main;
  std::mt19937 rng(7);
  const int first = w.FLeftBar, shown = w.nRight - w.nLeft;
  std::uniform_int_distribution<int> bar(first, first + shown - 1);
  std::uniform_real_distribution<double> price(w.MinValue, w.MAXValue);
  const int types[] = {1, 2, 3, 4, 7, 21, 30};
  for (int i = 0; i < kLines; ++i) {
    auto l = std::make_unique<XXLine>();
    l->FType = static_cast<uint8_t>(mixed ? types[i % 7] : 1);
    l->Fweek = w.ZhouQi;
    l->FPointCount = PointCountOf(l->FType);
    l->FColor = 0x00FFFF;
    l->FLineWidth = 1;
    for (int k = 0; k < 3; ++k) {
      l->FXX[static_cast<size_t>(k)] = bar(rng);
      l->FYY[static_cast<size_t>(k)] = static_cast<float>(price(rng));
    }
    w.FLine.push_back(std::move(l));
  }
}

// Arg 0: no lines; 1: 1 000 segments; 2: 1 000 mixed lines.
void BM_Repaint10Windows(benchmark::State& state) {
  auto gp = Chart();
  if (state.range(0) > 0) AddLines(*gp, state.range(0) == 2);
  for (auto _ : state) {
    gp->ReDraw();
    benchmark::DoNotOptimize(gp->Cache().constBits());
  }
  state.counters["lines"] = static_cast<double>(gp->K_Main->FLine.size());
}
BENCHMARK(BM_Repaint10Windows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A press outside the drawing mode: every line of the window is reset and
// tested against its body and handles; the release ends the edit mode.
void BM_PressHitTest1000Lines(benchmark::State& state) {
  auto gp = Chart();
  AddLines(*gp, false);
  gp->ReDraw();  // handles and bodies are where the last paint put them
  gp->FCurWindow = gp->K_Main;
  const TRect& r = gp->K_Main->FRect;
  const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  int hits = 0;
  for (auto _ : state) {
    gp->LinePress(at);
    hits = gp->FCursorType != TCursorType::ctNone;
    gp->LineRelease(at);
  }
  state.counters["hit"] = hits;
}
BENCHMARK(BM_PressHitTest1000Lines)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

TESSALY_QT_BENCHMARK_MAIN("chart_userlines_bench")
