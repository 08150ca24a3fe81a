// tessaly-cli train run as a program: scripted sessions on a small daily
// file, their whole output compared as one text (the echoed lines, the
// window's messages, the account boxes, the newest bar), a restart that
// resumes the saved run, the code-lookup list, and bad lines refused with
// their line number.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/binaryio.h"
#include "base/textcodec.h"
#include "market/stockinfo.h"
#include "tests/cli/clirun.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::CliResult;
using testing::RunCli;

// Five days of T: date,open,high,low,close,volume,amount.
constexpr const char* kDays =
    "20240102,10,10.5,9.5,10,1000,10000\r\n"
    "20240103,10,10.4,9.8,10.2,1100,11000\r\n"
    "20240104,10.2,10.6,10,10.4,1200,12000\r\n"
    "20240105,10.4,10.5,9,9.2,1300,13000\r\n"
    "20240108,9.2,9.6,9.1,9.5,1400,14000\r\n";

class CliTrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.write("home/DayData/T.TXT", kDays);
    // Confirmations shown (tips 0), daily data, T in the code box.
    temp_.write("home/config.ini", "[trainee]\n股票代码=T\n周期=1\ntips=0\n");
  }

  CliResult Train(const std::string& script) {
    const fs::path file = temp_.write("script.txt", script);
    return RunCli({"train", "--home", home_, "--user", "trainee", "--script", file.string()}, temp_.path());
  }

  size_t Pictures() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(temp_.path() / "home" / "log"))
      n += e.path().extension() == ".jpg";
    return n;
  }

  testing::TempDir temp_;
  const std::string home_ = (temp_.path() / "home").string();
};

// Two-stage presses show the new bar's open first, then the whole bar; a
// half-share buy at the open seen; the stop set below it fires on the bar
// whose low goes through it, closing at the stop price with its message.
TEST_F(CliTrainTest, TwoStageBuyAndStopExit) {
  const CliResult r = Train(
      "start sequential 0\n"
      "mode twostage\n"
      "load T\n"
      "bar          # the newest bar as its open\n"
      "next\n"
      "bar\n"
      "next\n"
      "bar\n"
      "buyshare 半仓\n"
      "buy\n"
      "panel\n"
      "stop 9.5\n"
      "next 5\n"
      "panel\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "user trainee: code T, rows 0..0 of 5\n"
            "> start sequential 0\n"
            "> mode twostage\n"
            "> load T\n"
            "> bar          # the newest bar as its open\n"
            "bar: 日线 20240102 0000 O 10.0000 H 10.0000 L 10.0000 C 10.0000 V 1000\n"
            "> next\n"
            "> bar\n"
            "bar: 日线 20240102 0000 O 10.0000 H 10.5000 L 9.5000 C 10.0000 V 1000\n"
            "> next\n"
            "> bar\n"
            "bar: 日线 20240103 0000 O 10.0000 H 10.0000 L 10.0000 C 10.0000 V 1100\n"
            "> buyshare 半仓\n"
            "> buy\n"
            "message: 开多仓成功！\n"
            "> panel\n"
            "总资产: 9988.0000\n"
            "可用资金: 5988.0000\n"
            "当前价: 10.0000\n"
            "最大可买: 500.0000\n"
            "股票市值: 4000.0000\n"
            "成本价: 10.0000\n"
            "持仓数量: 400.0000\n"
            "浮动盈亏: 0.0000\n"
            "盈亏比例: 0.0000%\n"
            "> stop 9.5\n"
            "> next 5\n"
            "message: 到止损价  9.5000 元 自动平仓！\n"
            "> panel\n"
            "总资产: 9769.0000\n"  // 400 sold at 9.5, 19 of fee
            "可用资金: 9769.0000\n"
            "当前价: 9.2000\n"
            "最大可买: 1000.0000\n"
            "股票市值: 0.0000\n"
            "成本价: 0.0000\n"
            "持仓数量: 0.0000\n"
            "浮动盈亏: 0\n"
            "盈亏比例: 0\n");
#ifdef TESSALY_CLI_RENDER
  EXPECT_EQ(Pictures(), 2u);  // the buy and the stop's sale
#else
  EXPECT_THAT(r.err, HasSubstr("trade pictures are not saved"));
#endif
}

// A restart with the same folder and user resumes the saved run: its
// window (a random start row and the last row), funds and position, and the
// stop and target of the buy, which the next step checks.
TEST_F(CliTrainTest, RestartResumesWhereTheLastStepLeftOff) {
  const CliResult first = Train(
      "start random 1\n"
      "random 2       # starts at row 1\n"
      "next\n"
      "buy 100\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const CliResult second = Train("panel\nnext\nbar\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // The newest bar is shown as its open again after the restart, as before
  // the first step of any run, and the account is valued at it.
  EXPECT_EQ(second.out,
            "user trainee: code T, rows 1..3 of 5\n"
            "> panel\n"
            "总资产: 10117.2400\n"
            "可用资金: 9077.2400\n"  // 100 bought at 9.2 with 2.76 of fee
            "当前价: 10.4000\n"
            "最大可买: 800.0000\n"
            "股票市值: 1040.0000\n"
            "成本价: 9.2000\n"
            "持仓数量: 100.0000\n"
            "浮动盈亏: 120.0000\n"
            "盈亏比例: 13.0435%\n"
            "> next\n"
            "> bar\n"
            "bar: 日线 20240108 0000 O 9.2000 H 9.6000 L 9.1000 C 9.5000 V 1400\n");
}

TEST_F(CliTrainTest, LookupListsInstrumentsWithData) {
  const auto record = [](const char* code, const char* name, const char* key, uint8_t ftype, int64_t ncode) {
    TStockinfo s;
    s.GP.code = code;
    s.GP.Name = Utf8ToGb18030(name);
    s.key = key;
    s.FTYPE = ftype;
    s.NCode = ncode;
    const auto bytes = WriteStockinfo(s);
    return std::string(bytes.begin(), bytes.end());
  };
  BinaryWriter w;
  w.u32(0);
  w.i32(4);
  std::string table(w.data().begin(), w.data().end());
  table += record("600000", "浦发银行", "PFYH", 1, 1600000);
  table += record("601398", "工商银行", "GSYH", 1, 1601398);  // no data file
  table += record("000166", "申万宏源", "SWHY", 0, 1000166);
  table += record("T", "测试", "CS", 0, 1);                    // no 6 in its code
  temp_.write("home/Winbase.dat", table);
  temp_.write("home/DayData/600000.TXT", kDays);
  temp_.write("home/DayData/000166.TXT", kDays);
  const CliResult r = Train("lookup 6\nlookup p\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("> lookup 6\n000166=申万宏源=4\n600000=浦发银行=4\n> lookup p\nPFYH=浦发银行=4\n"));
}

// A bad line stops the run before the session sees it: exit code 2 and the
// line's number; nothing after it runs.
TEST_F(CliTrainTest, BadLinesAreRefusedWithTheirLineNumber) {
  struct Row {
    int line;
    std::string script;
    std::string message;
  };
  const Row rows[] = {
      {__LINE__, "next 2.5", "line 1: a number of presses must be a whole number from 0 to 2147483647, not '2.5'"},
      {__LINE__, "# a comment\n\nnext 3e9", "line 3: a number of presses must be a whole number"},
      {__LINE__, "buy -100", "line 1: a quantity must be a number from 0 to 1000000000000, not '-100'"},
      {__LINE__, "sell 1e309", "line 1: '1e309' is not a number"},
      {__LINE__, "stop 2e9", "line 1: a price must be a number from 0 to 1000000000, not '2e9'"},
      {__LINE__, "target nan", "line 1: 'nan' is not a number"},
      {__LINE__, "init 1e16", "line 1: a capital must be a number from 0 to 1e+15, not '1e16'"},
      {__LINE__, "row 3e9", "line 1: a row must be a whole number"},
      {__LINE__, "random 4294967296", "line 1: a seed must be a whole number from 0 to 4294967295"},
      {__LINE__, "start random 1.5", "line 1: a start count must be a whole number"},
      {__LINE__, "start forward", "line 1: start is sequential or random, not 'forward'"},
      {__LINE__, "buyshare 1/4", "line 1: buyshare is 全仓, 半仓, 1/3, 1/5 or 1/10, not '1/4'"},
      {__LINE__, "key B", "line 1: key is A, D or S, not 'B'"},
      {__LINE__, "mode fast", "line 1: mode is twostage or close, not 'fast'"},
      {__LINE__, "period 18", "line 1: unknown period '18'"},
      {__LINE__, "period wsmin10", "line 1: no control shows the period"},
      {__LINE__, "period 5分钟", "line 1: 5分钟 is disabled with daily data"},
      {__LINE__, "load ../DayData/T", "line 1: load needs an instrument code, not '../DayData/T'"},
      {__LINE__, "panel 1", "line 1: wrong number of arguments for 'panel'"},
      {__LINE__, "fly", "line 1: unknown command 'fly'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const CliResult r = Train(row.script + "\nbar\n");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_THAT(r.err, HasSubstr("tessaly-cli: " + row.message));
    EXPECT_THAT(r.out, ::testing::Not(HasSubstr("bar:")));
  }
}

// The journal cannot be used: the run ends with exit code 1.
TEST_F(CliTrainTest, AnUnusableJournalEndsTheRun) {
  fs::create_directories(temp_.path() / "home" / "log.mt3");
  const CliResult r = Train("load T\n");
  EXPECT_EQ(r.exitCode, 1) << r.out;
}

}  // namespace
}  // namespace tessaly
