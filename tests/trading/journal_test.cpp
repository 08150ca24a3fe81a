// The trade journal log.mt3 and the fee table sxf.db: what each operation
// stores (checked through plain SQL on the file), what it reads back, and
// how it fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/cformat.h"
#include "base/sqlite.h"
#include "tests/support/tempdir.h"
#include "trading/account.h"
#include "trading/feetable.h"
#include "trading/journal.h"
#include "trading/traderecord.h"
#include "trading/tradeparams.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

constexpr const char* kKey = "[0-9A-F]{27}";

// Runs fn in a child process that cannot override file permissions (root
// can write a read-only file) and returns what fn returned.
std::string RunUnprivileged(const std::function<std::string()>& fn) {
  if (geteuid() != 0) return fn();
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string out = (setgid(65534) == 0 && setuid(65534) == 0) ? fn() : "setuid failed";
    if (write(fds[1], out.data(), out.size()) < 0) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return out;
}

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal_ = std::make_unique<Journal>(dir_ / "log.mt3");
    bool created = false;
    ASSERT_TRUE(journal_->CreateIfMissing(&created)) << journal_->error();
    ASSERT_TRUE(created);
  }

  // Each result row as its column texts joined by '|'.
  std::vector<std::string> Query(const std::string& sql) {
    Database db;
    EXPECT_TRUE(db.open(journal_->file())) << db.error();
    Statement st(db, sql);
    EXPECT_TRUE(st.ok()) << db.error();
    std::vector<std::string> rows;
    while (st.step() == Statement::StepResult::kRow) {
      std::string row;
      for (int i = 0; i < st.columnCount(); ++i) {
        if (i) row += '|';
        row += st.text(i);
      }
      rows.push_back(row);
    }
    return rows;
  }

  void Exec(const std::string& sql) {
    Database db;
    ASSERT_TRUE(db.open(journal_->file()));
    ASSERT_TRUE(db.exec(sql)) << db.error();
  }

  // A stock account at `price` with the default fee boxes.
  static TqhAcount Account(double funds, double price) {
    TSxf params;
    TqhAcount a;
    a.Create(0, 0, 0, 0, funds);
    ApplyTradeParams(params, a, "3", "5", "600000");
    a.Setjsj(price);
    return a;
  }

  // Executes one trade and journals it the way order entry does.
  void Trade(TqhAcount& a, const std::string& user, const char* direction, double q,
             const std::string& code = "600000") {
    const TradeContext context{user, code, TradeDateText(20231117, 931), CFormat("%g", q)};
    const TradeOutcome outcome = ExecuteTrade(a, direction, q, context, PicturePathOf("0123456789ABCDEF0123456789A"),
                                              ReplayState{480, 181, "600000.TXT"}, journal_.get());
    ASSERT_EQ(outcome, TradeOutcome::kDone) << a.sError << journal_->error();
    a.Setjsj(0);
  }

  tessaly::testing::TempDir temp_;
  const fs::path& dir_ = temp_.path();
  std::unique_ptr<Journal> journal_;
};

TEST_F(JournalTest, LoginCreatesTheUsersRows) {
  bool reset = false;
  ASSERT_TRUE(journal_->EnsureUserJournal("vxqamy", &reset)) << journal_->error();
  EXPECT_TRUE(reset);
  EXPECT_THAT(Query("select SNo, sProperty, sUserName from property"), ElementsAre("0|1000000.0000|vxqamy"));
  EXPECT_THAT(Query("select sTime from property")[0], MatchesRegex("[0-9]{14}"));
  EXPECT_THAT(Query("select SGuid from property")[0], MatchesRegex(kKey));
  // The TUser row holds the texts the engine makes of the historical
  // statement's numeric literals in TEXT columns.
  EXPECT_THAT(Query("select sUserName, Zzc, ddcc, kdcc, ddccj, kdccj, kyzj, dqh, ksh, gpdm from TUser"),
              ElementsAre("vxqamy|10000|0.0|0.0|0.0|0.0|10000|0|0|1"));
  EXPECT_THAT(Query("select count(*) from TUser where typeof(Zzc)='text' and typeof(ddcc)='text' and "
                    "typeof(gpdm)='text' and sPassWord<>sGuid"),
              ElementsAre("1"));
  EXPECT_THAT(Query("select sPassWord || ' ' || sGuid from TUser")[0],
              MatchesRegex(std::string(kKey) + " " + kKey));

  // A user who already has equity points is left alone.
  ASSERT_TRUE(journal_->EnsureUserJournal("vxqamy", &reset));
  EXPECT_FALSE(reset);
  EXPECT_THAT(Query("select count(*) from property"), ElementsAre("1"));
  EXPECT_THAT(Query("select count(*) from TUser"), ElementsAre("1"));
}

TEST_F(JournalTest, ResetKeepsOldStateRowsAndOtherUsers) {
  TqhAcount a = Account(100000, 10);
  ASSERT_TRUE(journal_->ResetUserJournal("vxqa", "10000"));
  ASSERT_TRUE(journal_->ResetUserJournal("vxqb", "500"));
  Trade(a, "vxqa", kDirectBuy, 100);
  Trade(a, "vxqb", kDirectBuy, 100);

  ASSERT_TRUE(journal_->ResetUserJournal("vxqa", "20000.5"));
  // vxqa: trades and old equity points gone, one fresh point; its SNo counts
  // vxqb's row too. vxqb untouched.
  EXPECT_THAT(Query("select SNo, sProperty, sUserName from property order by rowid"),
              ElementsAre("1|500.0000|vxqb", "1|20000.5000|vxqa"));
  EXPECT_THAT(Query("select sUserName from Tradelog"), ElementsAre("vxqb"));
  EXPECT_THAT(Query("select count(*) from TUser where sUserName='vxqa'"), ElementsAre("2"));

  // The next save overwrites both of vxqa's state rows alike.
  TqhAcount s = Account(973, 10);
  s.ddcc = 900;
  s.ddccj = 10;
  ASSERT_TRUE(journal_->SaveUserState("vxqa", s, 250, "/data/MinData/600000.TXT", 12));
  EXPECT_THAT(Query("select Zzc, ddcc, kdcc, ddccj, kdccj, kyzj, dqh, ksh, gpdm from TUser where sUserName='vxqa'"),
              ElementsAre("10000|900.0000|0.0000|10.0000|0.0000|973.0000|250.0000|12.0000|/data/MinData/600000.TXT",
                          "10000|900.0000|0.0000|10.0000|0.0000|973.0000|250.0000|12.0000|/data/MinData/600000.TXT"));
  // vxqb keeps the state its own trade saved (the shared account's funds).
  EXPECT_THAT(Query("select kyzj from TUser where sUserName='vxqb'"), ElementsAre("97994.0000"));

  // Unreadable capital text is a capital of 0.
  ASSERT_TRUE(journal_->ResetUserJournal("vxqb", "lots"));
  EXPECT_THAT(Query("select sProperty from property where sUserName='vxqb'"), ElementsAre("0.0000"));
}

TEST_F(JournalTest, LoadUserState) {
  // No saved state: the user is reset with 10000 in the file and the account.
  TqhAcount a = Account(777, 10);
  a.ddcc = 100;
  a.ddccj = 9;
  ReplayPlace place{true, 5, 5};
  ASSERT_TRUE(journal_->LoadUserState("vxqnew", a, &place)) << journal_->error();
  EXPECT_FALSE(place.restored);
  EXPECT_EQ(a.kyzj(), 10000);
  EXPECT_EQ(a.Getzcc(), 0);
  EXPECT_THAT(Query("select sProperty from property where sUserName='vxqnew'"), ElementsAre("10000.0000"));
  EXPECT_THAT(Query("select count(*) from TUser where sUserName='vxqnew'"), ElementsAre("1"));

  // A saved state comes back: funds, positions, start and last row.
  TqhAcount saved = Account(1234.5, 10);
  saved.ddcc = 300;
  saved.ddccj = 10.25;
  saved.kdcc = 100;
  saved.kdccj = 11;
  ASSERT_TRUE(journal_->SaveUserState("vxqnew", saved, 480, "x.TXT", 181));
  TqhAcount b;
  ASSERT_TRUE(journal_->LoadUserState("vxqnew", b, &place));
  EXPECT_TRUE(place.restored);
  EXPECT_EQ(place.startRow, 181);
  EXPECT_EQ(place.lastRow, 480);
  EXPECT_EQ(b.kyzj(), 1234.5);
  EXPECT_EQ(b.ddcc, 300);
  EXPECT_EQ(b.ddccj, 10.25);
  EXPECT_EQ(b.kdcc, 100);
  EXPECT_EQ(b.kdccj, 11);

  // Text that does not read as a number is 0; row numbers are truncated.
  Exec("update TUser set kyzj='abc', ddcc='', kdcc=NULL, ddccj='1,5', ksh='250.9', dqh='12x'");
  ASSERT_TRUE(journal_->LoadUserState("vxqnew", b, &place));
  EXPECT_EQ(b.kyzj(), 0);
  EXPECT_EQ(b.ddcc, 0);
  EXPECT_EQ(b.kdcc, 0);
  EXPECT_EQ(b.ddccj, 0);
  EXPECT_EQ(place.startRow, 250);
  EXPECT_EQ(place.lastRow, 0);
}

TEST_F(JournalTest, TradesEquityPointsAndStatistics) {
  ASSERT_TRUE(journal_->EnsureUserJournal("vxqamy"));
  TqhAcount a = Account(10000, 10);
  Trade(a, "vxqamy", kDirectBuy, 900);
  // A buy journals its figures and a profit of "0", and no equity point.
  EXPECT_THAT(Query("select SNo, sStockName, sStockCode, sUserName, sfrequency, sTradeDirect, sDate, sQuantity, "
                    "sPrice, sCommission, sTradeTurnover, sRemain, sProfit, sProfitRatio, sInterval, sReason, "
                    "sPicPath, sOther from Tradelog"),
              ElementsAre("0|600000|600000|vxqamy||证券买入|20231117-931|900|10.0000|27|9027.0000|973|0|0|0|理由|"
                          "log\\0123456789ABCDEF0123456789A.jpg|备用"));
  EXPECT_THAT(Query("select sTime from Tradelog")[0], MatchesRegex("[0-9]{8} [0-9]{6}"));
  EXPECT_THAT(Query("select sGuid from Tradelog")[0], MatchesRegex(kKey));
  EXPECT_THAT(Query("select count(*) from property"), ElementsAre("1"));

  // A partial sale leaves the account holding shares: no equity point.
  a.Setjsj(11);
  Trade(a, "vxqamy", kDirectSell, 300);
  EXPECT_THAT(Query("select count(*) from property"), ElementsAre("1"));

  // Selling the rest leaves the account flat: the equity point holds the
  // equity of the revaluation before the sale (funds 973 + 3283.5, 6000
  // held, 600 floating at 11), so without this sale's fee.
  Trade(a, "vxqamy", kDirectSell, 600);
  EXPECT_THAT(Query("select SNo, sProperty from property where sUserName='vxqamy' order by rowid"),
              ElementsAre("0|1000000.0000", "1|10856.5000"));
  EXPECT_THAT(Query("select sTime from property order by rowid")[1], MatchesRegex("[0-9]{17}"));
  EXPECT_THAT(Query("select sProfit from Tradelog order by rowid"), ElementsAre("0", "300", "600"));

  // Statistics: sums and extremes computed by the engine over the NUMERIC
  // columns; the buy's profit of 0 counts as neither gain nor loss.
  TradeStatistics st;
  ASSERT_TRUE(journal_->Statistics("vxqamy", &st)) << journal_->error();
  EXPECT_EQ(st.sump, "900");
  EXPECT_EQ(st.sumcom, "76.5");  // 27 + 16.5 + 33 (300 and 600 sold at 11, 5 per mille)
  EXPECT_EQ(st.jyl, "823.5");
  EXPECT_EQ(st.maxp, "600");
  EXPECT_EQ(st.minp, "0");
  EXPECT_EQ(st.ylcs, 2);
  EXPECT_EQ(st.kscs, 0);

  std::vector<TradelogRow> trades;
  ASSERT_TRUE(journal_->ListTrades("vxqamy", &trades));
  ASSERT_EQ(trades.size(), 3u);
  EXPECT_EQ(trades[2].sTradeDirect, kDirectSell);
  EXPECT_EQ(trades[2].sRemain, "10823.5");  // stored "10823.5000" in a NUMERIC column
  EXPECT_EQ(trades[0].sQuantity, "900");

  std::vector<PropertyRow> points;
  ASSERT_TRUE(journal_->EquityPoints("vxqamy", &points));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].sProperty, "10856.5000");

  // A losing cover counts as a loss; an opened short journals whatever
  // profit the last revaluation left.
  Trade(a, "vxqamy", kDirectShortOpen, 100);
  a.Setjsj(12);
  Trade(a, "vxqamy", kDirectShortCover, 100);
  EXPECT_THAT(Query("select sTradeDirect, sProfit from Tradelog where SNo in ('3','4') order by rowid"),
              ElementsAre("空开|0", "空平|-100"));
  ASSERT_TRUE(journal_->Statistics("vxqamy", &st));
  EXPECT_EQ(st.minp, "-100");
  EXPECT_EQ(st.kscs, 1);

  // An empty journal has no sums.
  ASSERT_TRUE(journal_->Statistics("vxqnobody", &st));
  EXPECT_EQ(st.sump, "");
  EXPECT_EQ(st.ylcs, 0);
}

TEST_F(JournalTest, QuotesInNamesAreData) {
  // A name with both quote characters, and a name that is also a column
  // name (spliced between double quotes it would compare the column with
  // itself and match every row).
  const std::string odd = "vxq a\"b'c";
  const std::string column = "sUserName";
  const std::string code = "60\"00'0";
  for (const std::string& user : {odd, column, std::string("vxqplain")}) {
    SCOPED_TRACE(user);
    ASSERT_TRUE(journal_->EnsureUserJournal(user)) << journal_->error();
    TqhAcount a = Account(10000, 10);
    Trade(a, user, kDirectBuy, 100, code);
  }
  for (const std::string& user : {odd, column}) {
    SCOPED_TRACE(user);
    std::vector<TradelogRow> trades;
    ASSERT_TRUE(journal_->ListTrades(user, &trades));
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].sUserName, user);
    EXPECT_EQ(trades[0].sStockCode, code);
    std::vector<PropertyRow> points;
    ASSERT_TRUE(journal_->EquityPoints(user, &points));
    EXPECT_EQ(points.size(), 1u);

    TqhAcount a = Account(5, 10);
    a.ddcc = 7;
    a.ddccj = 3;
    ASSERT_TRUE(journal_->SaveUserState(user, a, 1, "f\"'.TXT", 1));
    TqhAcount b;
    ReplayPlace place;
    ASSERT_TRUE(journal_->LoadUserState(user, b, &place));
    EXPECT_TRUE(place.restored);
    EXPECT_EQ(b.ddcc, 7);
  }
  ASSERT_TRUE(journal_->ResetUserJournal(column, "1"));
  EXPECT_THAT(Query("select sUserName from Tradelog order by rowid"), ElementsAre(odd, "vxqplain"));
  EXPECT_THAT(Query("select kyzj from TUser where sUserName='vxqplain'"), ElementsAre("8997.0000"));
}

TEST_F(JournalTest, FailedResetChangesNothing) {
  ASSERT_TRUE(journal_->EnsureUserJournal("vxqamy"));
  TqhAcount a = Account(10000, 10);
  Trade(a, "vxqamy", kDirectBuy, 100);
  // A damaged file: the last step of the reset cannot run.
  Exec("drop table TUser");
  EXPECT_FALSE(journal_->ResetUserJournal("vxqamy", "10000"));
  EXPECT_EQ(journal_->error(), "no such table: TUser");
  EXPECT_THAT(Query("select count(*) from property"), ElementsAre("1"));
  EXPECT_THAT(Query("select count(*) from Tradelog"), ElementsAre("1"));

  // LoadUserState reports the same and leaves the account as it was.
  const double funds = a.kyzj();
  ReplayPlace place;
  EXPECT_FALSE(journal_->LoadUserState("vxqamy", a, &place));
  EXPECT_EQ(journal_->error(), "no such table: TUser");
  EXPECT_EQ(a.kyzj(), funds);
}

TEST_F(JournalTest, MissingFileIsAnErrorNotAFreshFile) {
  Journal missing(dir_ / "gone" / "log.mt3");
  int64_t n = 0;
  EXPECT_FALSE(missing.CountRows("Tradelog", &n));
  EXPECT_EQ(missing.error(), "unable to open database file");
  EXPECT_FALSE(missing.CreateIfMissing());
  EXPECT_EQ(missing.error(), "unable to open database file");

  Journal absent(dir_ / "other.mt3");
  EXPECT_FALSE(absent.EnsureUserJournal("vxqamy"));
  EXPECT_FALSE(fs::exists(dir_ / "other.mt3"));

  // Only the four journal tables can be counted.
  EXPECT_FALSE(journal_->CountRows("sqlite_master", &n));
  EXPECT_EQ(journal_->error(), "no such table: sqlite_master");
  EXPECT_FALSE(journal_->CountRows("Tradelog\"; drop table TUser; --", &n));
  ASSERT_TRUE(journal_->CountRows("tuser", &n));
  EXPECT_EQ(n, 0);

  // An existing file is never recreated.
  ASSERT_TRUE(journal_->EnsureUserJournal("vxqamy"));
  bool created = true;
  ASSERT_TRUE(journal_->CreateIfMissing(&created));
  EXPECT_FALSE(created);
  ASSERT_TRUE(journal_->CountRows("property", &n));
  EXPECT_EQ(n, 1);
}

TEST_F(JournalTest, ReadOnlyFileGivesTheEnginesMessage) {
  ASSERT_TRUE(journal_->EnsureUserJournal("vxqamy"));
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(journal_->file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string result = RunUnprivileged([&] {
    Journal j(journal_->file());
    TqhAcount a;
    a.Create(0, 0, 0, 0, 10000);
    std::vector<PropertyRow> points;
    // A known user still logs in and reads; only writing fails.
    const bool read = j.EnsureUserJournal("vxqamy") && j.EquityPoints("vxqamy", &points) && points.size() == 1;
    TradelogRow row;
    const bool wrote = j.InsertTradelog(row);
    return std::string(read ? "read " : "noread ") + (wrote ? "wrote" : j.error());
  });
  EXPECT_EQ(result, "read attempt to write a readonly database");
  fs::permissions(journal_->file(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_THAT(Query("select count(*) from Tradelog"), ElementsAre("0"));
}

TEST_F(JournalTest, FileLockedByAnotherProcess) {
  ASSERT_TRUE(journal_->EnsureUserJournal("vxqamy"));
  int locked[2], release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Database db;
    char c = db.open(journal_->file()) && db.exec("BEGIN EXCLUSIVE; delete from Tradelog;") ? 'L' : 'E';
    if (write(locked[1], &c, 1) != 1 || read(release[0], &c, 1) != 1) _exit(1);
    db.exec("ROLLBACK");
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(locked[0], &c, 1), 1);
  ASSERT_EQ(c, 'L');

  journal_->SetBusyTimeout(50);
  TqhAcount a = Account(10000, 10);
  ASSERT_TRUE(a.buyopen(10, 100));
  TradelogRow row = MakeTradelogRow(a, kDirectBuy, TradeContext{"vxqamy", "600000", "20231117-1500", "100"},
                                    PicturePathOf("K"), WallClock::now());
  EXPECT_FALSE(journal_->InsertTradelog(row));
  EXPECT_EQ(journal_->error(), "database is locked");
  EXPECT_FALSE(journal_->ResetUserJournal("vxqamy", "5"));
  EXPECT_EQ(journal_->error(), "database is locked");
  std::vector<TradelogRow> trades;
  EXPECT_FALSE(journal_->ListTrades("vxqamy", &trades));
  EXPECT_EQ(journal_->error(), "database is locked");

  c = 'R';
  ASSERT_EQ(write(release[1], &c, 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);

  // Nothing of the refused operations reached the file; the retry works.
  EXPECT_THAT(Query("select sProperty from property"), ElementsAre("1000000.0000"));
  ASSERT_TRUE(journal_->InsertTradelog(row)) << journal_->error();
  EXPECT_EQ(row.SNo, "0");
}

// Every figure of the account, exactly, so an undone trade can be shown to
// leave nothing behind.
std::string Figures(const TqhAcount& a) {
  return CFormat("%a %a %a %a %a %a %a %a %a %a %a %a %a %a %a", a.Fzzc, a.Fgpsz, a.Fkyzj, a.Fjsj, a.Ffdyk,
                 a.fbzjzy, a.Fdtqy, a.Fzjfse, a.Ffsxf, a.ddcc, a.kdcc, a.zdkm, a.ykbl, a.ddccj, a.kdccj);
}

// Runs fn in `children` forked processes at once and returns how many
// reported success (exit code 0). Each child works on a thread of its own:
// row keys come from a generator per thread, which forked children would
// otherwise all continue from the parent's state, making equal keys.
int RunTogether(int children, const std::function<bool(int child)>& fn) {
  std::vector<pid_t> pids;
  for (int i = 0; i < children; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      bool ok = false;
      std::thread([&] { ok = fn(i); }).join();
      _exit(ok ? 0 : 1);
    }
    pids.push_back(pid);
  }
  int ok = 0;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ok += WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

TEST_F(JournalTest, TradeWritesTheAccountStateWithItsRows) {
  ASSERT_TRUE(journal_->EnsureUserJournal("vxqamy"));
  TqhAcount a = Account(10000, 10);
  Trade(a, "vxqamy", kDirectBuy, 900);
  // No separate save: the trade itself left the state a restart reads.
  EXPECT_THAT(Query("select kyzj, ddcc, kdcc, ddccj, kdccj, dqh, ksh, gpdm from TUser"),
              ElementsAre("973.0000|900.0000|0.0000|10.0000|0.0000|480.0000|181.0000|600000.TXT"));
  TqhAcount restarted;
  ReplayPlace place;
  ASSERT_TRUE(journal_->LoadUserState("vxqamy", restarted, &place));
  EXPECT_EQ(restarted.kyzj(), 973);
  EXPECT_EQ(restarted.ddcc, 900);
  EXPECT_EQ(place.lastRow, 480);

  // A refused order writes nothing and changes only the account's reason.
  const std::string before = Figures(a);
  EXPECT_EQ(ExecuteTrade(a, kDirectSell, 901, TradeContext{"vxqamy", "600000", "0-0", "901"}, PicturePathOf("K"),
                         ReplayState{}, journal_.get()),
            TradeOutcome::kRefused);
  EXPECT_EQ(a.sError, kBadOrderText);
  EXPECT_EQ(Figures(a), before);
  EXPECT_THAT(Query("select count(*) from Tradelog"), ElementsAre("1"));
}

TEST_F(JournalTest, TradeTheJournalCannotTakeIsUndone) {
  // Each trigger makes one of the trade's writes fail after the ones before
  // it succeeded; the transaction takes all of them back and the account
  // keeps its figures from before the order.
  struct Row {
    int line;
    const char* trigger;
    const char* direction;
  };
  const Row rows[] = {
      {__LINE__, "create trigger t before insert on Tradelog begin select raise(abort, 'disk full'); end;",
       kDirectSell},
      {__LINE__, "create trigger t before insert on property begin select raise(abort, 'disk full'); end;",
       kDirectSell},
      {__LINE__, "create trigger t before update on TUser begin select raise(abort, 'disk full'); end;",
       kDirectSell},
      {__LINE__, "create trigger t before update on TUser begin select raise(abort, 'disk full'); end;",
       kDirectBuy},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Exec("drop trigger if exists t");
    ASSERT_TRUE(journal_->ResetUserJournal("vxqamy", "10000"));
    TqhAcount a = Account(10000, 10);
    Trade(a, "vxqamy", kDirectBuy, 100);
    const auto tradesBefore = Query("select * from Tradelog");
    const auto pointsBefore = Query("select * from property");
    const auto stateBefore = Query("select * from TUser");
    Exec(row.trigger);

    a.Setjsj(11);
    const std::string before = Figures(a);
    EXPECT_EQ(ExecuteTrade(a, row.direction, 100, TradeContext{"vxqamy", "600000", "0-0", "100"}, PicturePathOf("K"),
                           ReplayState{}, journal_.get()),
              TradeOutcome::kNotJournalled);
    EXPECT_EQ(journal_->error(), "disk full");
    EXPECT_EQ(Figures(a), before);
    EXPECT_EQ(Query("select * from Tradelog"), tradesBefore);
    EXPECT_EQ(Query("select * from property"), pointsBefore);
    EXPECT_EQ(Query("select * from TUser"), stateBefore);
  }
}

TEST_F(JournalTest, NoNonFiniteValueReachesTheFile) {
  ASSERT_TRUE(journal_->EnsureUserJournal("vxqamy"));
  const auto stateBefore = Query("select * from TUser");
  const double kInf = std::numeric_limits<double>::infinity();
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  for (double bad : {kInf, -kInf, kNaN}) {
    SCOPED_TRACE(bad);
    TqhAcount a = Account(10000, 10);
    a.Fkyzj = bad;
    EXPECT_FALSE(journal_->SaveUserState("vxqamy", a, 1, "x", 1));
    EXPECT_THAT(journal_->error(), HasSubstr("not a finite number"));

    TqhAcount b = Account(10000, 10);
    ASSERT_TRUE(b.buyopen(10, 100));
    TradeRows rows = MakeTradeRows(b, kDirectBuy, TradeContext{"vxqamy", "600000", "0-0", "100"}, "p", WallClock::now());
    b.ddccj = bad;
    EXPECT_FALSE(journal_->WriteTrade(rows, "vxqamy", b, ReplayState{}));

    TradelogRow row = MakeTradelogRow(b, kDirectBuy, TradeContext{"vxqamy", "600000", "0-0", "100"}, "p",
                                      WallClock::now());
    row.sPrice = Fixed4(bad);
    EXPECT_FALSE(journal_->InsertTradelog(row));
    PropertyRow point{"", Fixed4(bad), "vxqamy", "20231117", "K"};
    EXPECT_FALSE(journal_->InsertProperty(point));
  }
  EXPECT_EQ(Query("select * from TUser"), stateBefore);
  EXPECT_THAT(Query("select count(*) from Tradelog"), ElementsAre("0"));
  EXPECT_THAT(Query("select count(*) from property"), ElementsAre("1"));

  // A capital beyond the range of double is unreadable text: 0.
  ASSERT_TRUE(journal_->ResetUserJournal("vxqamy", "1e309"));
  EXPECT_THAT(Query("select sProperty from property"), ElementsAre("0.0000"));
}

TEST_F(JournalTest, DamagedFileIsReportedBeforeAnythingIsRead) {
  struct Row {
    int line;
    std::string damage;  // SQL run on a good journal; "" for a zero-byte file
    std::string error;   // "" when the file is usable afterwards
  };
  const Row rows[] = {
      {__LINE__, "", ""},  // an interrupted copy: the file gets its schema
      {__LINE__, "drop table property", "no such table: property"},
      {__LINE__,
       "drop table TUser; create table TUser (sUserName TEXT, sPassWord TEXT, Zzc TEXT, ddcc TEXT, kdcc TEXT, "
       "ddccj TEXT, kdccj TEXT, dqh TEXT, ksh TEXT, gpdm TEXT, sGuid TEXT)",
       "table TUser has no column kyzj"},
      {__LINE__, "alter table Tradelog add column sExtra TEXT",
       "table Tradelog has a column the journal does not know: sExtra"},
      {__LINE__,
       "drop table TBankStock; create table TBankStock (sMoneyAccount TEXT, sUserName TEXT, Sjyfx TEXT, syhye TEXT, "
       "sTime TEXT, sGuid TEXT)",
       "table TBankStock holds its columns in another order (sMoneyAccount where sUserName belongs)"},
      {__LINE__, "create table other (x); drop table property; drop table Tradelog; drop table TUser; "
                 "drop table TBankStock",
       "no such table: property"},  // some other database is not empty
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    fs::remove(journal_->file());
    if (row.damage.empty()) {
      std::ofstream(journal_->file(), std::ios::binary | std::ios::trunc);
    } else {
      ASSERT_TRUE(journal_->CreateIfMissing());
      ASSERT_TRUE(journal_->EnsureUserJournal("vxqamy"));
      Exec(row.damage);
    }
    bool created = false;
    TqhAcount a = Account(777, 10);
    ReplayPlace place;
    if (row.error.empty()) {
      EXPECT_TRUE(journal_->CreateIfMissing(&created)) << journal_->error();
      EXPECT_TRUE(created);
      EXPECT_TRUE(journal_->LoadUserState("vxqamy", a, &place)) << journal_->error();
      EXPECT_EQ(a.kyzj(), 10000);
      continue;
    }
    EXPECT_FALSE(journal_->CreateIfMissing(&created));
    EXPECT_FALSE(created);
    EXPECT_EQ(journal_->error(), row.error);
    // The start-up read reports it too, and shows the user nothing.
    EXPECT_FALSE(journal_->LoadUserState("vxqamy", a, &place));
    EXPECT_EQ(journal_->error(), row.error);
    EXPECT_EQ(a.kyzj(), 777);
  }
}

TEST_F(JournalTest, SessionsStartedTogetherOnAFreshFolderAllSucceed) {
  // Several sessions of one or more users create the journal at the same
  // moment and trade at once: every one of them finishes, and nobody's
  // trades are lost to another's creation.
  for (int round = 0; round < 15; ++round) {
    SCOPED_TRACE(round);
    const fs::path folder = dir_ / ("fresh" + std::to_string(round));
    fs::create_directories(folder);
    const int ok = RunTogether(3, [&](int child) {
      Journal j(folder / "log.mt3");
      const std::string user = "vxq" + std::to_string(child);
      TqhAcount a = Account(10000, 10);
      ReplayPlace place;
      return j.CreateIfMissing() && j.EnsureUserJournal(user) && j.LoadUserState(user, a, &place) &&
             ExecuteTrade(a, kDirectBuy, 100, TradeContext{user, "600000", "0-0", "100"}, "p", ReplayState{},
                          &j) == TradeOutcome::kDone;
    });
    EXPECT_EQ(ok, 3);
    Journal j(folder / "log.mt3");
    int64_t n = 0;
    ASSERT_TRUE(j.CountRows("Tradelog", &n)) << j.error();
    EXPECT_EQ(n, 3);
    ASSERT_TRUE(j.CountRows("TUser", &n));
    EXPECT_EQ(n, 3);
  }
}

TEST_F(JournalTest, TwoWritersOnOneFileBothFinish) {
  // Two users' sessions trade on one file as fast as they can; each trade
  // waits for the other's lock instead of failing.
  constexpr int kRoundTrips = 25;
  for (const char* user : {"vxqa", "vxqb"}) ASSERT_TRUE(journal_->EnsureUserJournal(user));
  const int ok = RunTogether(2, [&](int child) {
    Journal j(journal_->file());
    const std::string user = child == 0 ? "vxqa" : "vxqb";
    TqhAcount a = Account(10000, 10);
    for (int i = 0; i < kRoundTrips; ++i) {
      for (const char* direction : {kDirectBuy, kDirectSell}) {
        if (ExecuteTrade(a, direction, 100, TradeContext{user, "600000", "0-0", "100"}, "p",
                         ReplayState{i, 0, "x"}, &j) != TradeOutcome::kDone)
          return false;
        a.Setjsj(0);
      }
    }
    return true;
  });
  EXPECT_EQ(ok, 2);
  for (const char* user : {"vxqa", "vxqb"}) {
    SCOPED_TRACE(user);
    std::vector<TradelogRow> trades;
    ASSERT_TRUE(journal_->ListTrades(user, &trades));
    ASSERT_EQ(trades.size(), 2u * kRoundTrips);
    // The saved state is the state after the last journalled trade.
    TqhAcount a;
    ReplayPlace place;
    ASSERT_TRUE(journal_->LoadUserState(user, a, &place));
    EXPECT_EQ(Fixed4(a.kyzj()), CFormat("%.4f", NumberOr(trades.back().sRemain, -1)));
    EXPECT_EQ(a.ddcc, 0);
    EXPECT_EQ(place.lastRow, kRoundTrips - 1);
  }
}

TEST(FeeTableTest, CreatedOnceWithItsStatement) {
  tessaly::testing::TempDir temp;
  const fs::path file = temp.path() / "sxf.db";
  std::string error;
  ASSERT_TRUE(EnsureFeeTable(file, &error)) << error;
  {
    Database db;
    ASSERT_TRUE(db.open(file));
    Statement st(db, "select sql from sqlite_master where name='tblsxf'");
    ASSERT_EQ(st.step(), Statement::StepResult::kRow);
    EXPECT_EQ(st.text(0), kFeeTableSchema);
    ASSERT_TRUE(db.exec("insert into tblsxf values ('IF','300','0.12','0.0001','0.0001','1')"));
  }
  // A downloaded table with rows survives the next start.
  ASSERT_TRUE(EnsureFeeTable(file, &error));
  Database db;
  ASSERT_TRUE(db.open(file));
  Statement st(db, "select count(*) from tblsxf");
  ASSERT_EQ(st.step(), Statement::StepResult::kRow);
  EXPECT_EQ(st.int64(0), 1);
}

}  // namespace
}  // namespace tessaly
