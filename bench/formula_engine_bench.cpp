// Formula engine speed: translating the catalogue, running MACD against a
// hand-written loop computing the same lines, and the cost of the name
// lookups a run makes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/emptyvalue.h"
#include "formula/funcstr.h"
#include "formula/tgs.h"

namespace tessaly {
namespace {

constexpr int kBars = 10001;

struct Quotes {
  std::vector<double> date, close;
};

Quotes MakeQuotes(int n) {
  Quotes q;
  for (int i = 0; i < n; ++i) {
    q.date.push_back(20000101 + i);
    q.close.push_back(20 + 5 * std::sin(i * 0.05) + (i % 7) * 0.1);
  }
  return q;
}

// False (the store's message in FErrorString) when the window refuses the
// bars, so that a benchmark never times a run without data.
bool Feed(TGS& gs, const Quotes& q) {
  int n = static_cast<int>(q.close.size());
  return gs.AddAll("date", q.date.data(), n) != nullptr && gs.AddAll("close", q.close.data(), n) != nullptr;
}

bool Inert(TGS&, std::string&, std::string&, TArgList&) { return true; }

// Names the catalogue calls whose families have not landed yet: registered
// here only so that every formula translates; translation never calls them.
void RegisterPendingNames(TGS& gs) {
  for (const char* name : {"std", "avedev", "sar"}) {
    if (gs.Funcs().getfunc(name) == nullptr) gs.Funcs().Add(name, "", &Inert);
  }
}

void BM_TranslateCatalogue(benchmark::State& state) {
  TGS gs;
  RegisterPendingNames(gs);
  const auto& entries = CatalogueEntries();
  std::vector<std::string> steps;
  for (const auto& e : entries) {
    if (!gs.Translate(e.text, &steps)) {
      state.SkipWithError((e.name + ": " + gs.FErrorString).c_str());
      return;
    }
  }
  for (auto _ : state) {
    for (const auto& e : entries) {
      gs.Translate(e.text, &steps);
      benchmark::DoNotOptimize(steps.data());
    }
  }
  state.SetLabel(std::to_string(entries.size()) + " formulas");
}
BENCHMARK(BM_TranslateCatalogue)->Unit(benchmark::kMicrosecond);

void BM_RunMacd(benchmark::State& state) {
  TGS gs;
  if (!Feed(gs, MakeQuotes(static_cast<int>(state.range(0)))) || !gs.SetProgText(*CatalogueText("MACD"), "")) {
    state.SkipWithError(gs.FErrorString.c_str());
    return;
  }
  for (auto _ : state) {
    gs.Run("");
    benchmark::DoNotOptimize(gs.check("macd")->value.data());
  }
}
BENCHMARK(BM_RunMacd)->Arg(kBars)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same three lines written directly, with the same empty-value rules.
void BM_HandMacd(benchmark::State& state) {
  Quotes q = MakeQuotes(kBars);
  const int n = kBars;
  std::vector<double> e12(n), e26(n), dif(n), dea(n), macd(n);
  auto ema = [n](const double* x, double* y, int len) {
    y[0] = x[0];
    for (int i = 1; i < n; ++i) {
      if (IsEmptyValue(x[i])) {
        y[i] = kEmptyValue;
      } else if (IsEmptyValue(y[i - 1])) {
        y[i] = x[i];
      } else {
        y[i] = (2 * x[i] + (len - 1) * y[i - 1]) / (len + 1);
      }
    }
  };
  for (auto _ : state) {
    ema(q.close.data(), e12.data(), 12);
    ema(q.close.data(), e26.data(), 26);
    for (int i = 0; i < n; ++i) {
      dif[i] = IsEmptyValue(e12[i]) || IsEmptyValue(e26[i]) ? kEmptyValue : e12[i] - e26[i];
    }
    ema(dif.data(), dea.data(), 9);
    for (int i = 0; i < n; ++i) {
      double d = IsEmptyValue(dif[i]) || IsEmptyValue(dea[i]) ? kEmptyValue : dif[i] - dea[i];
      macd[i] = IsEmptyValue(d) ? kEmptyValue : d * 2;
    }
    benchmark::DoNotOptimize(macd.data());
  }
}
BENCHMARK(BM_HandMacd)->Unit(benchmark::kMicrosecond);

// One MACD run resolves 14 names through the series lookup; these are the
// kinds it meets.
void BM_Lookup(benchmark::State& state) {
  TGS gs;
  if (!Feed(gs, MakeQuotes(kBars)) || !gs.SetProgText(*CatalogueText("MACD"), "")) {
    state.SkipWithError(gs.FErrorString.c_str());
    return;
  }
  const char* names[] = {"close", "short", "@p_7_6", "dif", "2"};
  const char* name = names[state.range(0)];
  state.SetLabel(name);
  for (auto _ : state) benchmark::DoNotOptimize(gs.check(name));
}
BENCHMARK(BM_Lookup)->DenseRange(0, 4);

void BM_TranslateHostile(benchmark::State& state) {
  TGS gs;
  std::string text(static_cast<size_t>(state.range(0)), ';');
  std::vector<std::string> steps;
  for (auto _ : state) benchmark::DoNotOptimize(gs.Translate(text, &steps));
}
BENCHMARK(BM_TranslateHostile)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessaly

BENCHMARK_MAIN();
