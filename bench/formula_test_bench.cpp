// The editor's "测试公式" on the largest built-in formula: two translations,
// a fresh window fed with the sample bars and records, and the run. The
// failing case adds tracing the failed statement back to its source line.
// Goal: under 20 ms either way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "formula/formulatest.h"
#include "formula/funcstr.h"

namespace tessaly {
namespace {

const CatalogueEntry& LargestFormula() {
  const CatalogueEntry* largest = &CatalogueEntries().front();
  for (const CatalogueEntry& e : CatalogueEntries()) {
    if (e.text.size() > largest->text.size()) largest = &e;
  }
  return *largest;
}

void Label(benchmark::State& state, const CatalogueEntry& e) {
  state.SetLabel(e.name + ", " + std::to_string(e.text.size()) + " bytes");
}

void BM_TestFormulaPasses(benchmark::State& state) {
  const CatalogueEntry& e = LargestFormula();
  if (FormulaTestResult r = TestFormula(e.text); !r.ok) {
    state.SkipWithError((e.name + ": " + r.error).c_str());
    return;
  }
  for (auto _ : state) {
    FormulaTestResult r = TestFormula(e.text);
    benchmark::DoNotOptimize(r.output.data());
  }
  Label(state, e);
}
BENCHMARK(BM_TestFormulaPasses)->Unit(benchmark::kMillisecond);

void BM_TestFormulaFailsOnItsLastLine(benchmark::State& state) {
  const CatalogueEntry& e = LargestFormula();
  // The ";" ends the usage note the text closes with, which would
  // otherwise take the broken statement in.
  const std::string text = e.text + "\r\n;X:=C+;";
  const int lastLine = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  if (FormulaTestResult r = TestFormula(text); r.ok || r.errorLine != lastLine) {
    state.SkipWithError("the broken statement was not reported on the last line");
    return;
  }
  for (auto _ : state) {
    FormulaTestResult r = TestFormula(text);
    benchmark::DoNotOptimize(r.errorLine);
  }
  Label(state, e);
}
BENCHMARK(BM_TestFormulaFailsOnItsLastLine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessaly

BENCHMARK_MAIN();
