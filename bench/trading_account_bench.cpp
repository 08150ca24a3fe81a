// Account speed: one trade and a revaluation, the work of every replay step.
#include <benchmark/benchmark.h>

#include "trading/account.h"
#include "trading/sxf.h"
#include "trading/tradeparams.h"

namespace {

using namespace tessaly;

void BM_TradeAndRevalue(benchmark::State& state) {
  TSxf params;
  TqhAcount a;
  a.Create(0, 0, 0, 0, 1e12);
  ApplyTradeParams(params, a, "3", "5", "600000");
  double price = 10;
  for (auto _ : state) {
    price = price > 20 ? 10 : price + 0.01;
    a.Setjsj(price);
    a.buyopen(price, 100);
    a.buyClose(price, 100);
    a.sellopen(price, 100);
    a.sellClose(price, 100);
    benchmark::DoNotOptimize(a.Fdtqy);
  }
}
BENCHMARK(BM_TradeAndRevalue);

}  // namespace

BENCHMARK_MAIN();
