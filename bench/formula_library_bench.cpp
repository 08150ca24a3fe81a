// Formula library speed: reading the tree (the shown categories and every
// formula's name and description) of a library of 5 000 formulas in 50
// categories, the way the panel does on each start: the file opened, both
// queries run, the file closed. The library is built once, in a temporary
// folder, with realistic texts of a few hundred bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/sqlite.h"
#include "formula/library.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaly;

constexpr int kCategories = 50;
constexpr int kFormulas = 5000;

class BenchLibrary {
 public:
  BenchLibrary() {
    std::string pattern = (fs::temp_directory_path() / "tessaly-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    file_ = dir_ / kLibraryFileName;
    std::string error;
    if (!FormulaLibrary::Create(file_, &error)) std::abort();
    FormulaLibrary library(file_);
    for (int c = 0; c < kCategories; ++c) {
      if (!library.AddCategory("分类" + std::to_string(c), kCategories - c)) std::abort();
    }
    // The rows in one transaction: 5 000 saves of their own would only
    // make the set-up slow. Formulas of a category are spread over the
    // table, as years of edits leave them.
    Database db;
    if (!db.open(file_)) std::abort();
    Transaction tx(db);
    if (!tx.begin()) std::abort();
    Statement st(db, "INSERT INTO [公式库] (名称, 描述, 内容, 分类名称, 类型) VALUES (?1, ?2, ?3, ?4, 1)");
    std::string text;
    for (int line = 0; line < 12; ++line)
      text += "M" + std::to_string(line) + ":MA(CLOSE," + std::to_string(line + 5) + ");\r\n";
    for (int i = 0; i < kFormulas; ++i) {
      bool ok = st.bind(1, "F" + std::to_string(i)) && st.bind(2, "第" + std::to_string(i) + "号自编指标") &&
                st.bind(3, text) && st.bind(4, "分类" + std::to_string(i * 7 % kCategories)) && st.run() && st.reset();
      if (!ok) std::abort();
    }
    if (!tx.commit()) std::abort();
  }
  ~BenchLibrary() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& file() const { return file_; }

 private:
  fs::path dir_, file_;
};

const BenchLibrary& Library() {
  static const auto library = std::make_unique<BenchLibrary>();
  return *library;
}

void BM_LoadTree(benchmark::State& state) {
  FormulaLibrary library(Library().file());
  std::vector<LibraryCategory> tree;
  for (auto _ : state) {
    if (!library.LoadTree(&tree)) {
      state.SkipWithError(library.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(tree.data());
  }
  size_t formulas = 0;
  for (const auto& c : tree) formulas += c.formulas.size();
  state.counters["categories"] = static_cast<double>(tree.size());
  state.counters["formulas"] = static_cast<double>(formulas);
}
BENCHMARK(BM_LoadTree)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
