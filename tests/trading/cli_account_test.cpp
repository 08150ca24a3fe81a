// tessaly-cli account: a scripted session prints the account after every
// line, and with --home/--user journals the trades as order entry does.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tempdir.h"
#include "trading/journal.h"

extern char** environ;

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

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

  // Runs "tessaly-cli account <args> --script <script>" with no shell in
  // between, so names with quotes pass unchanged.
  CliResult Run(std::vector<std::string> args, const std::string& script) {
    const fs::path scriptFile = dir_ / "session.txt", outFile = dir_ / "out.txt", errFile = dir_ / "err.txt";
    std::ofstream(scriptFile, std::ios::binary) << script;
    args.insert(args.begin(), {TESSALY_CLI, "account"});
    args.push_back("--script");
    args.push_back(scriptFile.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    CliResult r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, TESSALY_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(outFile);
    r.err = Slurp(errFile);
    return r;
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
  const Row rows[] = {
      {__LINE__, {}, "price 10\nleverage 5\n", 2, "line 2: unknown command 'leverage'"},
      {__LINE__, {}, "buy lots\n", 2, "line 1: 'lots' is not a number"},
      {__LINE__, {}, "trades\n", 2, "'trades' needs --home and --user"},
      {__LINE__, {"--user", "x"}, "", 2, "--home and --user go together"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const CliResult r = Run(row.args, row.script);
    EXPECT_EQ(r.exitCode, row.exitCode);
    EXPECT_THAT(r.err, HasSubstr(row.message));
  }

  // A journal that is not a database: the engine's message, exit code 1.
  fs::create_directories(dir_ / "bad");
  std::ofstream(dir_ / "bad" / "log.mt3") << "not a database, just text that is long enough to be read";
  const CliResult r = Run({"--home", (dir_ / "bad").string(), "--user", "vxqa"}, "");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("file is not a database"));
}

}  // namespace
}  // namespace tessaly
