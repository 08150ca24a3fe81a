// Interaction speed on a shown 1920 x 1080 control with 10 001 daily bars
// in 10 windows: a mouse move with the cross-hair (and its information
// panel) on, and one step of a drag-scroll, each from the event to the
// picture on the (offscreen) screen.
//
//   build/bench/chart_interaction_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Not named *_bench.cpp: the generic rule links the core only; this one
// needs the chart library and Qt (offscreen platform).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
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

const fs::path& DailyFile() {
  static const fs::path path = [] {
    const fs::path p = fs::temp_directory_path() / "tessaly-bench-interaction-600000.TXT";
    QuoteGenOptions o;
    o.code = "600000";
    o.days = kShown + 200;
    o.startDate = 19700105;
    std::string error;
    if (!fs::exists(p) && !WriteQuoteFile(p, o, &error)) std::abort();
    return p;
  }();
  return path;
}

// Shown, active and focused (moves count only then), 10 windows.
std::unique_ptr<TGP> Chart(benchmark::State& state) {
  Tstock stock;
  stock.fileName = DailyFile().string();
  stock.FQSMS = 0;
  stock.FQSCount = kShown + 100;
  if (!stock.sjload()) std::abort();
  auto gp = std::make_unique<TGP>();
  gp->resize(1920, 1080);
  gp->ApplyFormValues();
  gp->SetTechWindows(10);
  gp->show();
  gp->activateWindow();
  QApplication::processEvents();
  gp->setFocus();
  if (!ShowBars(*gp, stock, 1) || gp->GetDataLength() != kShown) state.SkipWithError("feed failed");
  QApplication::processEvents();
  return gp;
}

void Send(TGP& gp, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(pos), QPointF(gp.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&gp, &e);
}

void BM_MouseMoveCrossHair(benchmark::State& state) {
  auto gp = Chart(state);
  gp->SetShowCursor(true);
  gp->activateWindow();
  gp->setFocus();
  QApplication::processEvents();
  int k = 0;
  for (auto _ : state) {
    const QPoint at(300 + (k % 200) * 7, 150 + (k % 50) * 17);
    ++k;
    Send(*gp, QEvent::MouseMove, at, Qt::NoButton);
    QApplication::processEvents();  // the picture reaches the screen
    benchmark::DoNotOptimize(gp->Cache().constBits());
  }
  if (gp->curx < 0 || !gp->ShowCursor()) state.SkipWithError("the cursor did not follow the moves");
  state.counters["windows"] = gp->TechWindows();
  state.counters["bars_shown"] = gp->K_Main->nRight - gp->K_Main->nLeft;
}
BENCHMARK(BM_MouseMoveCrossHair)->Unit(benchmark::kMillisecond)->UseRealTime();

// Alternately one pixel right and back: every step moves the view one bar.
void BM_DragScrollStep(benchmark::State& state) {
  auto gp = Chart(state);
  const QPoint start(960, 200);
  Send(*gp, QEvent::MouseButtonPress, start, Qt::LeftButton);
  const int newest = gp->LeftBar();
  int k = 0;
  for (auto _ : state) {
    const QPoint at(start.x() + (++k & 1), start.y());
    Send(*gp, QEvent::MouseMove, at, Qt::LeftButton);
    QApplication::processEvents();
    benchmark::DoNotOptimize(gp->Cache().constBits());
  }
  Send(*gp, QEvent::MouseButtonRelease, start, Qt::NoButton);
  if (gp->LeftBar() != newest - (k & 1)) state.SkipWithError("the drag did not scroll");
  state.counters["bars_shown"] = gp->K_Main->nRight - gp->K_Main->nLeft;
}
BENCHMARK(BM_DragScrollStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TESSALY_QT_BENCHMARK_MAIN("chart_interaction_bench")
