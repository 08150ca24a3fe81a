// tessaly-cli account: a scripted session prints the account after every
// line, and with --home/--user journals the trades as order entry does.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/sqlite.h"
#include "tests/support/tempdir.h"
#include "trading/journal.h"

extern char** environ;

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

struct CliResult {
  int exitCode = -1;
  std::string out, err;
};

class CliAccountTest : public ::testing::Test {
 protected:

  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Starts "tessaly-cli account <args>" with no shell in between, so names
  // with quotes pass unchanged; stdout and stderr go to files named after
  // `tag`, stdin comes from stdinFd when it is given.
  pid_t Spawn(std::vector<std::string> args, const std::string& tag, int stdinFd = -1) {
    args.insert(args.begin(), {TESSALY_CLI, "account"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path outFile = dir_ / (tag + ".out"), errFile = dir_ / (tag + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, TESSALY_CLI, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  CliResult Wait(pid_t pid, const std::string& tag) {
    CliResult r;
    if (pid < 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(dir_ / (tag + ".out"));
    r.err = Slurp(dir_ / (tag + ".err"));
    return r;
  }

  // Runs "tessaly-cli account <args> --script <script>" to its end.
  CliResult Run(std::vector<std::string> args, const std::string& script, const std::string& tag = "run") {
    const fs::path scriptFile = dir_ / (tag + ".txt");
    std::ofstream(scriptFile, std::ios::binary) << script;
    args.push_back("--script");
    args.push_back(scriptFile.string());
    return Wait(Spawn(args, tag), tag);
  }

  tessaly::testing::TempDir temp_;
  const fs::path& dir_ = temp_.path();
};

TEST_F(CliAccountTest, SessionTranscript) {
  // Long round trip at 3/5 per mille, then a short opened at 11 and covered
  // at 10: the cover returns the 1100 of margin plus 100 profit less 5.
  const CliResult r = Run({}, R"(# stock session
price 10.00
buy 1000
buy 900
price 11 20231117 931
sell 900
short 100
price 10
cover 100
position
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const char* expected =
      "zzc=0.0000 gpsz=0.0000 kyzj=10000.0000 jsj=0.0000 Fdyk=0.0000 Bzjzy=0.0000 dtqy=0.0000 zjfse=0.0000 "
      "fSxf=0.0000 ddcc=0.0000 kdcc=0.0000 zdkm=0.0000 ykbl=0.0000 ddccj=0.0000 kdccj=0.0000\n"
      "> price 10.00\n"
      "zzc=10000.0000 gpsz=0.0000 kyzj=10000.0000 jsj=10.0000 Fdyk=0.0000 Bzjzy=0.0000 dtqy=10000.0000 "
      "zjfse=0.0000 fSxf=0.0000 ddcc=0.0000 kdcc=0.0000 zdkm=1000.0000 ykbl=0.0000 ddccj=0.0000 kdccj=0.0000\n"
      "> buy 1000\n"
      "refused: 资金不足！\n"
      "zzc=10000.0000 gpsz=0.0000 kyzj=10000.0000 jsj=10.0000 Fdyk=0.0000 Bzjzy=0.0000 dtqy=10000.0000 "
      "zjfse=0.0000 fSxf=0.0000 ddcc=0.0000 kdcc=0.0000 zdkm=1000.0000 ykbl=0.0000 ddccj=0.0000 kdccj=0.0000\n"
      "> buy 900\n"
      "trade: 证券买入 quantity=900 price=10.0000 fee=27.0000 amount=9027.0000 remain=973.0000 profit=0\n"
      "zzc=9973.0000 gpsz=9000.0000 kyzj=973.0000 jsj=10.0000 Fdyk=0.0000 Bzjzy=9000.0000 dtqy=9973.0000 "
      "zjfse=9027.0000 fSxf=27.0000 ddcc=900.0000 kdcc=0.0000 zdkm=0.0000 ykbl=0.0000 ddccj=10.0000 "
      "kdccj=0.0000\n"
      "> price 11 20231117 931\n"
      "zzc=10873.0000 gpsz=9900.0000 kyzj=973.0000 jsj=11.0000 Fdyk=900.0000 Bzjzy=9000.0000 dtqy=10873.0000 "
      "zjfse=9027.0000 fSxf=27.0000 ddcc=900.0000 kdcc=0.0000 zdkm=0.0000 ykbl=10.0000 ddccj=10.0000 "
      "kdccj=0.0000\n"
      "> sell 900\n"
      "trade: 证券卖出 quantity=900 price=11.0000 fee=49.5000 amount=9850.5000 remain=10823.5000 "
      "profit=900.0000\n"
      "zzc=10823.5000 gpsz=0.0000 kyzj=10823.5000 jsj=11.0000 Fdyk=0.0000 Bzjzy=0.0000 dtqy=10823.5000 "
      "zjfse=9850.5000 fSxf=49.5000 ddcc=0.0000 kdcc=0.0000 zdkm=900.0000 ykbl=10.0000 ddccj=0.0000 "
      "kdccj=0.0000\n"
      "> short 100\n"
      "trade: 空开 quantity=100 price=11.0000 fee=3.3000 amount=1103.3000 remain=9720.2000 profit=0.0000\n"
      "zzc=10820.2000 gpsz=0.0000 kyzj=9720.2000 jsj=11.0000 Fdyk=0.0000 Bzjzy=1100.0000 dtqy=10820.2000 "
      "zjfse=1103.3000 fSxf=3.3000 ddcc=0.0000 kdcc=100.0000 zdkm=800.0000 ykbl=10.0000 ddccj=0.0000 "
      "kdccj=11.0000\n"
      "> price 10\n"
      "zzc=10920.2000 gpsz=0.0000 kyzj=9720.2000 jsj=10.0000 Fdyk=100.0000 Bzjzy=1100.0000 dtqy=10920.2000 "
      "zjfse=1103.3000 fSxf=3.3000 ddcc=0.0000 kdcc=100.0000 zdkm=900.0000 ykbl=10.0000 ddccj=0.0000 "
      "kdccj=11.0000\n"
      "> cover 100\n"
      "trade: 空平 quantity=100 price=10.0000 fee=5.0000 amount=1195.0000 remain=10915.2000 profit=100.0000\n"
      "zzc=10915.2000 gpsz=0.0000 kyzj=10915.2000 jsj=10.0000 Fdyk=0.0000 Bzjzy=0.0000 dtqy=10915.2000 "
      "zjfse=1195.0000 fSxf=5.0000 ddcc=0.0000 kdcc=0.0000 zdkm=1000.0000 ykbl=10.0000 ddccj=0.0000 "
      "kdccj=0.0000\n"
      "> position\n"
      "—————账户状态—————\r\n可用资金：10915.2000\r\n最大可开仓：1091.5200\r\n当前价：10.0000\r\n空仓运行中……\n";
  EXPECT_EQ(r.out, expected);
}

TEST_F(CliAccountTest, JournalledSessionResumes) {
  const std::string user = "vxq a\"b'c";
  const std::vector<std::string> args = {"--home", (dir_ / "home").string(), "--user", user};
  CliResult r = Run(args, "price 10 20231117 1500\nbuy 900\nprice 11\nsell 900\nsave 480 181 x.TXT\nbuy 200\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("user vxq a\"b'c: new journal"));
  EXPECT_TRUE(fs::exists(dir_ / "home" / "sxf.db"));

  Journal journal(dir_ / "home" / "log.mt3");
  std::vector<TradelogRow> trades;
  ASSERT_TRUE(journal.ListTrades(user, &trades)) << journal.error();
  ASSERT_EQ(trades.size(), 3u);
  EXPECT_EQ(trades[0].sDate, "20231117-1500");
  EXPECT_EQ(trades[1].sTradeDirect, "证券卖出");
  EXPECT_EQ(trades[1].sProfit, "900");
  EXPECT_THAT(trades[1].sPicPath, ::testing::MatchesRegex("log\\\\[0-9A-F]{27}\\.jpg"));
  std::vector<PropertyRow> points;
  ASSERT_TRUE(journal.EquityPoints(user, &points));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].sProperty, "1000000.0000");
  EXPECT_EQ(points[1].sProperty, "10873.0000");

  // The next run starts from the state saved when the script ended, with
  // the replay place of the last save.
  r = Run(args, "stats\nequity\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("restored start=181 last=480"));
  EXPECT_THAT(r.out, HasSubstr("kyzj=8616.9000"));  // 10823.5 - 2206.6
  EXPECT_THAT(r.out, HasSubstr("ddcc=200.0000"));
  EXPECT_THAT(r.out, HasSubstr("sump=900 sumcom=83.1 jyl=816.9 maxp=900 minp=0 profitable=1 losing=0\n"));
}

TEST_F(CliAccountTest, BadInputStopsWithAReason) {
  struct Row {
    int line;
    std::vector<std::string> args;
    std::string script;
    int exitCode;
    std::string message;
  };
  const std::vector<std::string> journal = {"--home", (dir_ / "home").string(), "--user", "vxqa"};
  const Row rows[] = {
      {__LINE__, {}, "price 10\nleverage 5\n", 2, "line 2: unknown command 'leverage'"},
      {__LINE__, {}, "buy lots\n", 2, "line 1: 'lots' is not a number"},
      {__LINE__, {}, "trades\n", 2, "'trades' needs --home and --user"},
      {__LINE__, {"--user", "x"}, "", 2, "--home and --user go together"},
      // Numbers beyond the range of double are no numbers; the others are
      // held to what their command can use.
      {__LINE__, {}, "price 10 20231117 1500\nbuy 100\nprice 1e309 20231118 1500\n", 2,
       "line 3: '1e309' is not a number"},
      {__LINE__, {}, "price 1e300\n", 2, "line 1: a price must be a number from -1000000000 to 1000000000, not '1e300'"},
      {__LINE__, {}, "price 10 20231117 9.5\n", 2, "line 1: a bar time must be a whole number from 0 to 999999"},
      {__LINE__, {}, "funds 1e16\n", 2, "line 1: funds must be a number from -1e+15 to 1e+15, not '1e16'"},
      {__LINE__, {}, "price 10\nbuy 1e13\n", 2, "line 2: a quantity must be a number from -1000000000000 to"},
      {__LINE__, {}, "fees -3 5\n", 2, "line 1: fee rates cannot be negative, not '-3'"},
      {__LINE__, {}, "fees 3 -0.5\n", 2, "line 1: fee rates cannot be negative, not '-0.5'"},
      {__LINE__, {}, "fees 3 1001\n", 2, "line 1: a fee rate (per mille) must be a number from 0 to 1000, not '1001'"},
      {__LINE__, {}, "fees 3 lots\n", 2, "line 1: 'lots' is not a number"},
      {__LINE__, {}, "slippage 1.5\n", 2, "line 1: slippage (a 32-bit count of 0.0001 units) must be a whole number"},
      {__LINE__, {}, "slippage 3e9\n", 2, "line 1: slippage (a 32-bit count of 0.0001 units) must be a whole number"},
      {__LINE__, {}, "reset lots\n", 2, "line 1: 'lots' is not a number"},
      {__LINE__, {}, "reset 1e309\n", 2, "line 1: '1e309' is not a number"},
      {__LINE__, journal, "save 1.5 2\n", 2, "line 1: a row number must be a whole number from 0 to 2147483647"},
      {__LINE__, journal, "save 1 -2\n", 2, "line 1: a row number must be a whole number from 0 to 2147483647"},
      {__LINE__, journal, "save 3e9 2\n", 2, "line 1: a row number must be a whole number from 0 to 2147483647"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const CliResult r = Run(row.args, row.script);
    EXPECT_EQ(r.exitCode, row.exitCode);
    EXPECT_THAT(r.err, HasSubstr(row.message));
  }

  // The bad number stopped the run before the journal saw it: the account
  // the journal holds is the one before the line.
  Journal j(dir_ / "home" / "log.mt3");
  TqhAcount a;
  ReplayPlace place;
  ASSERT_TRUE(j.LoadUserState("vxqa", a, &place)) << j.error();
  EXPECT_EQ(a.kyzj(), 10000);

  // A script that is a folder, or that cannot be read: exit 2 before any
  // journal is touched.
  for (const fs::path& script : {dir_, dir_ / "missing.txt"}) {
    SCOPED_TRACE(script);
    const CliResult r = Wait(Spawn({"--home", (dir_ / "untouched").string(), "--user", "vxqa", "--script",
                                    script.string()},
                                   "script"),
                             "script");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr("cannot read the script " + script.string() + ": "));
    EXPECT_FALSE(fs::exists(dir_ / "untouched"));
  }
}

TEST_F(CliAccountTest, DamagedJournalIsNamedBeforeTheSessionStarts) {
  struct Row {
    int line;
    std::string damage;  // SQL on a fresh journal; "" leaves a zero-byte file
    std::string content;  // when set, the file's whole text
    int exitCode;
    std::string message;
  };
  const Row rows[] = {
      {__LINE__, "", "", 0, "user vxqa: new journal"},
      {__LINE__, "", "not a database, just text that is long enough to be read", 1, "file is not a database"},
      {__LINE__, "alter table TUser drop column kyzj", "", 1, "table TUser has no column kyzj"},
      {__LINE__, "drop table Tradelog", "", 1, "no such table: Tradelog"},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const fs::path home = dir_ / ("home" + std::to_string(++n));
    const std::vector<std::string> args = {"--home", home.string(), "--user", "vxqa"};
    fs::create_directories(home);
    if (!row.damage.empty()) {
      ASSERT_EQ(Run(args, "").exitCode, 0);
      Database db;
      ASSERT_TRUE(db.open(home / "log.mt3"));
      ASSERT_TRUE(db.exec(row.damage)) << db.error();
    } else {
      std::ofstream(home / "log.mt3", std::ios::binary) << row.content;
    }
    const CliResult r = Run(args, "position\n");
    EXPECT_EQ(r.exitCode, row.exitCode);
    if (row.exitCode == 0) {
      EXPECT_THAT(r.out, HasSubstr(row.message));
      continue;
    }
    // The file's name and the reason, and nothing shown as the user's state.
    EXPECT_THAT(r.err, HasSubstr((home / "log.mt3").string() + ": " + row.message));
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CliAccountTest, KilledSessionKeepsItsJournalledTrade) {
  // The session is killed (-9) right after its trade: a restart finds the
  // trade and the position it made, not the account from before it.
  const std::vector<std::string> args = {"--home", (dir_ / "home").string(), "--user", "vxqa"};
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  const pid_t pid = Spawn(args, "killed", in[0]);
  ASSERT_GT(pid, 0);
  close(in[0]);
  const std::string script = "price 10 20231117 1500\nbuy 500\n";
  ASSERT_EQ(write(in[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
  // The trade line is printed once the journal has committed the trade.
  for (int i = 0; i < 500 && Slurp(dir_ / "killed.out").find("trade: ") == std::string::npos; ++i) usleep(10000);
  kill(pid, SIGKILL);
  close(in[1]);
  Wait(pid, "killed");

  const CliResult r = Run(args, "position\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("kyzj=4985.0000"));  // 10000 - 5000 - 15
  EXPECT_THAT(r.out, HasSubstr("ddcc=500.0000"));
  Journal journal(dir_ / "home" / "log.mt3");
  std::vector<TradelogRow> trades;
  ASSERT_TRUE(journal.ListTrades("vxqa", &trades));
  EXPECT_EQ(trades.size(), 1u);
}

TEST_F(CliAccountTest, TradeTheJournalRefusesIsUndoneAndReported) {
  const std::vector<std::string> args = {"--home", (dir_ / "home").string(), "--user", "vxqa"};
  ASSERT_EQ(Run(args, "price 10\nbuy 100\n").exitCode, 0);
  {
    Database db;
    ASSERT_TRUE(db.open(dir_ / "home" / "log.mt3"));
    ASSERT_TRUE(db.exec("create trigger t before update on TUser begin select raise(abort, 'disk full'); end;"));
  }
  const CliResult r = Run(args, "price 11\nsell 100\nposition\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("line 2: " + (dir_ / "home" / "log.mt3").string() +
                               ": the trade was not journalled and is undone: disk full"));
  EXPECT_THAT(r.out, Not(HasSubstr("trade: ")));
  Journal journal(dir_ / "home" / "log.mt3");
  std::vector<TradelogRow> trades;
  ASSERT_TRUE(journal.ListTrades("vxqa", &trades));
  EXPECT_EQ(trades.size(), 1u);
}

TEST_F(CliAccountTest, SessionsStartedTogetherBothFinish) {
  // On a fresh folder, and then on the journal they made, two users'
  // sessions run at the same moment: both finish with all their trades.
  std::string script = "price 10 20231117 1500\n";
  for (int i = 0; i < 20; ++i) script += "buy 100\nsell 100\n";
  std::ofstream(dir_ / "trades.txt") << script;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const fs::path home = dir_ / (round < 2 ? "fresh" + std::to_string(round) : std::string("shared"));
    std::vector<pid_t> pids;
    for (const char* user : {"vxqa", "vxqb"})
      pids.push_back(
          Spawn({"--home", home.string(), "--user", user, "--script", (dir_ / "trades.txt").string()}, user));
    for (const char* user : {"vxqa", "vxqb"}) {
      const CliResult r = Wait(pids[user[3] - 'a'], user);
      EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    EXPECT_TRUE(fs::exists(home / "sxf.db"));
    Journal journal(home / "log.mt3");
    for (const char* user : {"vxqa", "vxqb"}) {
      std::vector<TradelogRow> trades;
      ASSERT_TRUE(journal.ListTrades(user, &trades)) << journal.error();
      EXPECT_EQ(trades.size(), round < 2 ? 40u : 40u * (round - 1));
    }
  }
}

}  // namespace
}  // namespace tessaly
