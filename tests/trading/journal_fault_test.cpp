// Fault injection for the journal: one trade is run again and again, each
// time with a different step of its way to the disk failing (a write, a
// truncation, a sync, the deletion of the rollback journal that commits it),
// or with the process dying at that step. Whatever step fails, the account
// in memory, the journal, and the account a restart reads from the journal
// must tell the same story: the trade happened entirely or not at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cformat.h"
#include "base/sqlite.h"
#include "tests/support/tempdir.h"
#include "trading/account.h"
#include "trading/journal.h"
#include "trading/traderecord.h"
#include "trading/tradeparams.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// A VFS over the default one that counts the steps that change a file and
// fails (or dies at) one of them. Registered as the default VFS for the
// fixture's lifetime, so the journal's own code runs unchanged over it.

enum class Fault { kOnce, kFromThenOn, kCrash };

struct FaultState {
  sqlite3_vfs* real = nullptr;
  bool armed = false;
  int step = 0;     // steps counted since arming
  int failAt = 0;   // the step that fails (1-based)
  Fault fault = Fault::kOnce;
  bool hit = false;
};
FaultState g;

// Whether the current step fails; counts it.
bool FailStep() {
  if (!g.armed) return false;
  ++g.step;
  const bool fail = g.fault == Fault::kFromThenOn ? g.step >= g.failAt : g.step == g.failAt;
  if (!fail) return false;
  g.hit = true;
  if (g.fault == Fault::kCrash) _exit(3);  // no cleanup, as kill -9 leaves it
  return true;
}

struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;  // the default VFS's file, allocated right after this
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int FClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int FRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int FWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return FailStep() ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int FTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return FailStep() ? SQLITE_IOERR_TRUNCATE : Real(f)->pMethods->xTruncate(Real(f), size);
}
int FSync(sqlite3_file* f, int flags) {
  return FailStep() ? SQLITE_IOERR_FSYNC : Real(f)->pMethods->xSync(Real(f), flags);
}
int FFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int FLock(sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); }
int FUnlock(sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); }
int FCheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int FSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int FDevice(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

// Version 1 methods: no shared memory or memory mapping, which the
// journal's rollback mode does not use.
const sqlite3_io_methods kFaultMethods = {1,           FClose,     FRead,         FWrite,         FTruncate,
                                          FSync,       FFileSize,  FLock,         FUnlock,        FCheckReserved,
                                          FFileControl, FSectorSize, FDevice,     nullptr,        nullptr,
                                          nullptr,     nullptr,    nullptr,       nullptr};

int VOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* ff = reinterpret_cast<FaultFile*>(f);
  ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
  const int rc = g.real->xOpen(g.real, name, ff->real, flags, outFlags);
  ff->base.pMethods = ff->real->pMethods ? &kFaultMethods : nullptr;
  return rc;
}
// Deleting the rollback journal is the moment a transaction commits.
int VDelete(sqlite3_vfs*, const char* name, int syncDir) {
  return FailStep() ? SQLITE_IOERR_DELETE : g.real->xDelete(g.real, name, syncDir);
}
int VAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g.real->xAccess(g.real, name, flags, out); }
int VFullPath(sqlite3_vfs*, const char* name, int n, char* out) { return g.real->xFullPathname(g.real, name, n, out); }
int VRandom(sqlite3_vfs*, int n, char* out) { return g.real->xRandomness(g.real, n, out); }
int VSleep(sqlite3_vfs*, int us) { return g.real->xSleep(g.real, us); }
int VTime(sqlite3_vfs*, double* t) { return g.real->xCurrentTime(g.real, t); }
int VLastError(sqlite3_vfs*, int n, char* b) { return g.real->xGetLastError(g.real, n, b); }

sqlite3_vfs MakeFaultVfs() {
  sqlite3_vfs v{};
  v.iVersion = 1;
  v.szOsFile = static_cast<int>(sizeof(FaultFile)) + g.real->szOsFile;
  v.mxPathname = g.real->mxPathname;
  v.zName = "tessaly-fault";
  v.xOpen = VOpen;
  v.xDelete = VDelete;
  v.xAccess = VAccess;
  v.xFullPathname = VFullPath;
  v.xDlOpen = nullptr;
  v.xDlError = nullptr;
  v.xDlSym = nullptr;
  v.xDlClose = nullptr;
  v.xRandomness = VRandom;
  v.xSleep = VSleep;
  v.xCurrentTime = VTime;
  v.xGetLastError = VLastError;
  return v;
}

// ---------------------------------------------------------------------------

constexpr const char* kUser = "vxqamy";

TqhAcount StockAccount() {
  TSxf params;
  TqhAcount a;
  a.Create(0, 0, 0, 0, 10000);
  ApplyTradeParams(params, a, "3", "5", "600000");
  a.Setjsj(10);
  return a;
}

std::string Figures(const TqhAcount& a) {
  return CFormat("%a %a %a %a %a %a %a %a %a %a %a %a %a %a %a", a.Fzzc, a.Fgpsz, a.Fkyzj, a.Fjsj, a.Ffdyk,
                 a.fbzjzy, a.Fdtqy, a.Fzjfse, a.Ffsxf, a.ddcc, a.kdcc, a.zdkm, a.ykbl, a.ddccj, a.kdccj);
}

// What the journal says about the user, read with the plain VFS after the
// fault (a connection rolls back a transaction the fault left behind).
struct Story {
  size_t trades = 0;
  size_t points = 0;
  double funds = 0;  // TUser kyzj, read as a restart reads it
  double held = 0;   // TUser ddcc
  std::string lastRemain;
};

Story Read(const fs::path& file) {
  Journal j(file);
  Story s;
  std::vector<TradelogRow> trades;
  std::vector<PropertyRow> points;
  TqhAcount a;
  ReplayPlace place;
  EXPECT_TRUE(j.ListTrades(kUser, &trades) && j.EquityPoints(kUser, &points) && j.LoadUserState(kUser, a, &place))
      << j.error();
  s.trades = trades.size();
  s.points = points.size();
  s.funds = a.kyzj();
  s.held = a.ddcc;
  if (!trades.empty()) s.lastRemain = trades.back().sRemain;
  return s;
}

class JournalFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g = FaultState{};
    g.real = sqlite3_vfs_find(nullptr);
    ASSERT_NE(g.real, nullptr);
    vfs_ = MakeFaultVfs();
    ASSERT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
  }
  void TearDown() override {
    sqlite3_vfs_unregister(&vfs_);
    g = FaultState{};
  }

  // A journal where the user bought 100 at 10 (funds 8997) and the price is
  // now 11: the next order, a sale of all 100, writes a trade, an equity
  // point and the account state.
  fs::path Prepare(int run, TqhAcount* a) {
    const fs::path file = temp_.path() / ("log" + std::to_string(run) + ".mt3");
    Journal j(file);
    EXPECT_TRUE(j.CreateIfMissing() && j.EnsureUserJournal(kUser)) << j.error();
    *a = StockAccount();
    EXPECT_EQ(ExecuteTrade(*a, kDirectBuy, 100, Context(), "p", ReplayState{}, &j), TradeOutcome::kDone);
    a->Setjsj(11);
    return file;
  }

  static TradeContext Context() { return TradeContext{kUser, "600000", "20231117-1500", "100"}; }

  tessaly::testing::TempDir temp_;
  sqlite3_vfs vfs_{};
};

TEST_F(JournalFaultTest, FailingWriteAtEveryStepOfATrade) {
  for (Fault fault : {Fault::kOnce, Fault::kFromThenOn}) {
    int steps = 0;
    for (int failAt = 1;; ++failAt) {
      SCOPED_TRACE(CFormat("fault %d at step %d", static_cast<int>(fault), failAt));
      TqhAcount a;
      const fs::path file = Prepare(failAt + (fault == Fault::kOnce ? 0 : 1000), &a);
      const std::string before = Figures(a);
      Journal j(file);
      g.step = 0;
      g.failAt = failAt;
      g.fault = fault;
      g.hit = false;
      g.armed = true;
      const TradeOutcome outcome = ExecuteTrade(a, kDirectSell, 100, Context(), "p", ReplayState{}, &j);
      g.armed = false;
      const Story story = Read(file);
      if (outcome == TradeOutcome::kDone) {
        // Journalled: the file holds the sale, its point and the state after.
        EXPECT_EQ(story.trades, 2u);
        EXPECT_EQ(story.points, 2u);
        EXPECT_EQ(story.funds, a.kyzj());
        EXPECT_EQ(story.held, 0);
        EXPECT_EQ(NumberOr(story.lastRemain, -1), a.kyzj());
      } else {
        // Not journalled: undone in memory, and none of it in the file.
        EXPECT_EQ(outcome, TradeOutcome::kNotJournalled);
        EXPECT_TRUE(g.hit);
        EXPECT_FALSE(j.error().empty());
        EXPECT_EQ(Figures(a), before);
        EXPECT_EQ(story.trades, 1u);
        EXPECT_EQ(story.points, 1u);
        EXPECT_EQ(story.funds, 8997);
        EXPECT_EQ(story.held, 100);
      }
      if (!g.hit) {
        steps = failAt - 1;
        break;
      }
      ASSERT_LT(failAt, 200) << "the trade never got past its faults";
    }
    // A trade writes the rollback journal, the file and syncs both: there
    // are several steps to fail, and every one of them was tried.
    EXPECT_GE(steps, 5);
  }
}

TEST_F(JournalFaultTest, ProcessDyingAtEveryStepOfATrade) {
  // kill -9 in the middle of a trade: the restart finds either the trade
  // with its position, or neither.
  for (int failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    TqhAcount a;
    const fs::path file = Prepare(failAt, &a);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Journal j(file);
      g.step = 0;
      g.failAt = failAt;
      g.fault = Fault::kCrash;
      g.armed = true;
      const TradeOutcome outcome = ExecuteTrade(a, kDirectSell, 100, Context(), "p", ReplayState{}, &j);
      _exit(outcome == TradeOutcome::kDone ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    ASSERT_NE(code, 1) << "the trade failed without a fault";
    const Story story = Read(file);
    const bool sold = story.trades == 2;
    EXPECT_EQ(story.points, sold ? 2u : 1u);
    EXPECT_EQ(story.held, sold ? 0 : 100);
    EXPECT_EQ(story.funds, sold ? NumberOr(story.lastRemain, -1) : 8997);
    if (code == 0) {
      EXPECT_TRUE(sold);  // finished without reaching the step
      break;
    }
    ASSERT_LT(failAt, 200);
  }
}

}  // namespace
}  // namespace tessaly
