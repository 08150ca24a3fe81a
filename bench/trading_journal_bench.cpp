// Journal speed: recording one trade (the Tradelog row, an equity point and
// the account state after it, one transaction on a freshly opened file) and
// the journal view's queries, on a journal that already holds 10 000 trades
// of the user. The file lives on
// the temporary folder's disk with the engine's default synchronous mode.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/cformat.h"
#include "base/rowkey.h"
#include "base/sqlite.h"
#include "trading/journal.h"
#include "trading/traderecord.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaly;

constexpr const char* kUser = "vxqbench";
constexpr int kTrades = 10000;

// A fresh journal with kTrades alternating buys and profitable sales.
class BenchJournal {
 public:
  BenchJournal() {
    std::string pattern = (fs::temp_directory_path() / "tessaly-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    journal_ = std::make_unique<Journal>(dir_ / "log.mt3");
    if (!journal_->CreateIfMissing() || !journal_->EnsureUserJournal(kUser)) std::abort();
    Database db;
    if (!db.open(journal_->file())) std::abort();
    Transaction tx(db);
    if (!tx.begin()) std::abort();
    Statement st(db, "INSERT INTO \"Tradelog\" VALUES (?1,?2,?2,?3,'',?4,'20231117-931',?5,?6,?7,?8,?9,?10,'0','0',"
                     "'20240101 101010','理由',?11,?12,'备用')");
    for (int i = 0; i < kTrades; ++i) {
      const bool buy = i % 2 == 0;
      const std::string key = NewRowKey();
      bool ok = st.bind(1, std::to_string(i)) && st.bind(2, std::string("600000")) && st.bind(3, std::string(kUser)) &&
                st.bind(4, std::string(buy ? kDirectBuy : kDirectSell)) && st.bind(5, std::string("100")) &&
                st.bind(6, Fixed4(10 + i % 7)) && st.bind(7, Fixed4(3.0 + i % 5)) && st.bind(8, Fixed4(1000)) &&
                st.bind(9, Fixed4(10000 + i)) && st.bind(10, buy ? std::string("0") : Fixed4(i % 13 - 4)) &&
                st.bind(11, PicturePathOf(NewRowKey())) && st.bind(12, key) && st.run() && st.reset();
      if (!ok) std::abort();
    }
    if (!tx.commit()) std::abort();
  }
  ~BenchJournal() {
    journal_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Journal& journal() { return *journal_; }

 private:
  fs::path dir_;
  std::unique_ptr<Journal> journal_;
};

void BM_RecordClosingTrade(benchmark::State& state) {
  BenchJournal bench;
  TqhAcount a;
  a.Create(0, 0, 0, 0, 100000);
  a.Setjsj(10);
  a.buyopen(10, 100);
  a.Setjsj(11);
  a.buyClose(11, 100);  // flat again: every record writes the trade and an equity point
  const TradeContext context{kUser, "600000", "20231117-931", "100"};
  const ReplayState replay{480, 181, "/data/MinData/600000.TXT"};
  for (auto _ : state) {
    if (!RecordTrade(bench.journal(), a, kDirectSell, context, PicturePathOf(NewRowKey()), replay)) {
      state.SkipWithError(bench.journal().error().c_str());
      break;
    }
  }
}
BENCHMARK(BM_RecordClosingTrade)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SaveUserState(benchmark::State& state) {
  BenchJournal bench;
  TqhAcount a;
  a.Create(0, 0, 0, 0, 100000);
  int row = 0;
  for (auto _ : state) {
    if (!bench.journal().SaveUserState(kUser, a, ++row, "/data/MinData/600000.TXT", 1)) {
      state.SkipWithError(bench.journal().error().c_str());
      break;
    }
  }
}
BENCHMARK(BM_SaveUserState)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ListTradesWithStatistics(benchmark::State& state) {
  BenchJournal bench;
  std::vector<TradelogRow> rows;
  TradeStatistics stats;
  for (auto _ : state) {
    if (!bench.journal().ListTrades(kUser, &rows) || !bench.journal().Statistics(kUser, &stats)) {
      state.SkipWithError(bench.journal().error().c_str());
      break;
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_ListTradesWithStatistics)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
