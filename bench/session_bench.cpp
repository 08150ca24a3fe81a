// One press of Next in a training session: a base bar revealed into the
// period tables, the chart's bars handed over (the newest 10 001 entries of
// a 10 001-bar daily file), the account revalued, the automatic exits, the
// panel refresh and the account state with the replay window saved in the
// journal. Beside it the floor the save cannot go below: one small SQLite
// transaction on a freshly opened file on the same disk (open, BEGIN
// IMMEDIATE, one UPDATE, COMMIT, close), as every journal operation runs,
// and the same transaction on a connection held open.
//
// Both files live in the temporary folder (the disk the journal would be
// on), with the engine's default synchronous mode. Read the medians: a step
// costs the floor plus a fraction of a millisecond.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/datetime.h"
#include "base/prompter.h"
#include "base/sqlite.h"
#include "session/trainingsession.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaly;

constexpr int kBars = 10001;
constexpr int kSteps = 200;  // timed steps of one repetition

class SilentPrompter : public Prompter {
 public:
  void info(const std::string&) override {}
  void warning(const std::string&) override {}
  void error(const std::string& text) override { last = text; }
  bool ask(const std::string&) override { return true; }
  std::string last;
};

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tessaly-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// kBars daily bars on consecutive calendar days from 1990-01-01.
void WriteDailyFile(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  const int64_t first = SerialDay(1990, 1, 1);
  for (int i = 0; i < kBars; ++i) {
    const CivilDate d = CivilFromSerial(first + i);
    const double p = 10 + (i % 97) / 10.0;
    char line[160];
    std::snprintf(line, sizeof line, "%04d%02d%02d,%g,%g,%g,%g,100000,1000000\r\n", d.year, d.month, d.day, p,
                  p + 0.3, p - 0.3, p + 0.1);
    out << line;
  }
}

void BM_StepForward(benchmark::State& state) {
  TempFolder home;
  WriteDailyFile(home.path() / "DayData" / "600000.TXT");
  SilentPrompter prompter;
  TrainingSession session(home.path(), "bench", prompter);
  Settings settings;
  settings.basePeriod = 1;
  settings.code = "600000";
  // A load reveals all but the last kSteps bars, so every step hands the
  // chart 9 802 to 10 001 entries; the last one reveals the file's last bar.
  session.SetStartMode(0, kBars - 1 - kSteps);
  if (!session.Start(settings) || session.ChooseInstrument("600000") != LoadResult::kLoaded) {
    state.SkipWithError(("cannot start: " + prompter.last).c_str());
    return;
  }
  for (auto _ : state) {
    if (session.stock().GetBlast()) {
      state.PauseTiming();
      session.LoadInstrument();
      state.ResumeTiming();
    }
    const StepOutcome out = session.StepForward();
    if (!out.saved || out.endOfData) {
      state.SkipWithError(("step failed: " + out.error).c_str());
      break;
    }
  }
  state.counters["shown"] = static_cast<double>(session.shown().size());
}
BENCHMARK(BM_StepForward)->Unit(benchmark::kMillisecond)->Iterations(kSteps)->Repetitions(5)->ReportAggregatesOnly();

void BM_SqliteTransactionFloor(benchmark::State& state) {
  TempFolder home;
  const fs::path file = home.path() / "floor.db";
  {
    Database db;
    if (!db.open(file, Database::OpenMode::kReadWriteCreate) ||
        !db.exec("CREATE TABLE t (k TEXT, v TEXT); INSERT INTO t VALUES ('bench', '0');")) {
      state.SkipWithError("cannot create the database");
      return;
    }
  }
  int64_t n = 0;
  for (auto _ : state) {
    Database db;
    bool ok = db.open(file);
    if (ok) {
      Transaction tx(db);
      Statement st(db, "UPDATE t SET v = ?1 WHERE k = 'bench'");
      ok = tx.begin() && st.bind(1, ++n) && st.run() && tx.commit();
    }
    if (!ok) {
      state.SkipWithError("transaction failed");
      break;
    }
  }
}
BENCHMARK(BM_SqliteTransactionFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The same transaction on a connection kept open: what holding the journal
// open for a whole session would save of the floor above.
void BM_SqliteTransactionOpenConnection(benchmark::State& state) {
  TempFolder home;
  const fs::path file = home.path() / "floor.db";
  Database db;
  if (!db.open(file, Database::OpenMode::kReadWriteCreate) ||
      !db.exec("CREATE TABLE t (k TEXT, v TEXT); INSERT INTO t VALUES ('bench', '0');")) {
    state.SkipWithError("cannot create the database");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    Transaction tx(db);
    Statement st(db, "UPDATE t SET v = ?1 WHERE k = 'bench'");
    if (!(tx.begin() && st.bind(1, ++n) && st.run() && tx.commit())) {
      state.SkipWithError("transaction failed");
      break;
    }
  }
}
BENCHMARK(BM_SqliteTransactionOpenConnection)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
