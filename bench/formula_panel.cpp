// Speed of the formula library panel and the parameter window:
//   - building the tree of a library of 5 000 formulas in 50 categories:
//     the store's read of Stock.Bin and the tree widget's fill (and, in the
//     shown variant, the first layout and paint of the visible panel);
//   - one click on a parameter's up-down arrow with a 10 001-bar chart: the
//     INPUT line rewritten, the window's program set again and run, and the
//     whole 1920 x 1080 control repainted.
//
//   build/bench/formula_panel_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Not named *_bench.cpp: the generic rule links the core only; this one
// needs the chart library and Qt (offscreen platform).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/qtbenchmain.h"
#include "base/prompter.h"
#include "base/sqlite.h"
#include "chart/dialogrunner.h"
#include "chart/formulatreepanel.h"
#include "chart/paramdialog.h"
#include "chart/tgp.h"
#include "formula/library.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaly;

constexpr int kCategories = 50;
constexpr int kFormulas = 5000;
constexpr int kBars = 10001;

// A formula of the size the default library's have.
std::string FormulaText(int i) {
  const std::string n = std::to_string(i);
  return "TECHNAME:=F" + n + ";\nTECHTITLE:=指标" + n +
         ";\nN:=INPUT(2,250,20,20);\nM:=INPUT(2,250,60,60);\n"
         "A:MA(CLOSE,N);\nB:MA(CLOSE,M);\nC:(A-B)/B*100,LINETHICK2;\n*短线上穿长线为强。\n*下穿为弱。";
}

// The program folder holding the library, made once per run in one
// transaction (a save per formula would take minutes of file syncs).
const fs::path& LibraryFolder() {
  static const fs::path folder = [] {
    const fs::path dir = fs::temp_directory_path() / "tessaly-bench-formula-panel";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / kLibraryFileName;
    std::string error;
    if (!FormulaLibrary::Create(file, &error)) std::abort();
    Database db;
    if (!db.open(file) || !db.exec("BEGIN")) std::abort();
    {
      Statement category(db, "INSERT INTO [公式分类] (名称, 分类, 序号) VALUES (?1, 1, ?2)");
      Statement formula(db, "INSERT INTO [公式库] (名称, 描述, 内容, 分类名称, 类型) VALUES (?1, ?2, ?3, ?4, 1)");
      for (int c = 0; c < kCategories; ++c) {
        const std::string name = "分类" + std::to_string(c);
        if (!(category.bind(1, name) && category.bind(2, int64_t{c}) && category.run() && category.reset()))
          std::abort();
        for (int k = 0; k < kFormulas / kCategories; ++k) {
          const int i = c * (kFormulas / kCategories) + k;
          if (!(formula.bind(1, "F" + std::to_string(i)) && formula.bind(2, "指标说明" + std::to_string(i)) &&
                formula.bind(3, FormulaText(i)) && formula.bind(4, name) && formula.run() && formula.reset()))
            std::abort();
        }
      }
    }
    if (!db.exec("COMMIT")) std::abort();
    return dir;
  }();
  return folder;
}

void BuildTree(benchmark::State& state, bool shown) {
  RecordingPrompter prompter;
  FormulaTreePanel panel(&prompter);
  panel.resize(220, 900);
  if (shown) panel.show();
  if (!panel.Open(LibraryFolder())) state.SkipWithError("library not opened");
  for (auto _ : state) {
    if (!panel.BuildTree()) state.SkipWithError("tree not built");
    if (shown) {
      panel.GSView()->expandAll();
      QCoreApplication::processEvents();
    }
  }
  int nodes = panel.GSView()->topLevelItemCount();
  for (int i = 0; i < panel.GSView()->topLevelItemCount(); ++i) nodes += panel.GSView()->topLevelItem(i)->childCount();
  state.counters["nodes"] = nodes;
}

void BM_BuildTree(benchmark::State& state) { BuildTree(state, false); }
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->UseRealTime();

// The panel on screen, every category opened, laid out and painted.
void BM_BuildTreeShownExpanded(benchmark::State& state) { BuildTree(state, true); }
BENCHMARK(BM_BuildTreeShownExpanded)->Unit(benchmark::kMillisecond)->UseRealTime();

void FeedWave(TGP& gp) {
  std::vector<double> date, time, open, high, low, close, vol, amount;
  for (int i = 0; i < kBars; ++i) {
    const double c = 20 + 4 * std::sin(i * 0.07) + (i % 5) * 0.2;
    const double o = i % 3 == 2 ? c + 0.4 : c - 0.4;
    date.push_back(19700105 + i);
    time.push_back(0);
    open.push_back(o);
    close.push_back(c);
    high.push_back(std::max(o, c) + 0.3);
    low.push_back(std::min(o, c) - 0.3);
    vol.push_back(1000 + (i % 9) * 100);
    amount.push_back(vol.back() * c);
  }
  gp.BeginUpdate();
  gp.K_Main->ClearSeries();
  const std::pair<const char*, const std::vector<double>*> series[] = {
      {"date", &date}, {"time", &time},   {"open", &open},     {"high", &high},
      {"low", &low},   {"close", &close}, {"amount", &amount}, {"vol", &vol}};
  // The chart re-runs and shows the newest bars on the last series fed.
  for (const auto& [name, values] : series) gp.AddALL(name, values->data(), kBars, values == &vol);
  gp.EndUpdate();
}

// One arrow click in the parameter window of the second of three windows,
// up and down in turn so the value stays inside its range.
void BM_ParameterStep(benchmark::State& state) {
  TGP gp;
  gp.resize(1920, 1080);
  gp.ApplyFormValues();
  gp.SetTechWindows(3);
  FeedWave(gp);
  gp.SetCurWin(2);
  if (gp.GetDataLength() != kBars) state.SkipWithError("feed failed");
  if (!gp.SetWFCCurString("N:=INPUT(2,250,20,20);\nM:=INPUT(2,250,60,60);\n"
                          "A:MA(CLOSE,N);\nB:MA(CLOSE,M);\nC:(A-B)/B*100;"))
    state.SkipWithError("formula failed");
  int runs = 0;
  SetDialogRunner([&](QDialog& d) {
    auto& tiao = dynamic_cast<TTTiao&>(d);
    QSpinBox* spin = tiao.SpinBox(0);
    QObject::connect(spin, &QSpinBox::valueChanged, [&runs] { ++runs; });
    bool up = true;
    for (auto _ : state) {
      // The key the up-down arrows stand for, as the spin box receives it.
      QKeyEvent press(QEvent::KeyPress, up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
      QApplication::sendEvent(spin, &press);
      up = !up;
    }
    return 0;
  });
  gp.Tiao();
  SetDialogRunner({});
  state.counters["bars"] = gp.GetDataLength();
  state.counters["shown"] = gp.GetShowCount();
  // Every click must have changed the value, and so re-run the window.
  if (runs != static_cast<int>(state.iterations())) state.SkipWithError("a click changed nothing");
}
BENCHMARK(BM_ParameterStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TESSALY_QT_BENCHMARK_MAIN("formula_panel_bench")
