// tessaly-cli hint: the information panel's lines of one bar, with and
// without the date, in a daily and a minute period, and bars the chart does
// not have refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/clirun.h"
#include "tests/support/tempdir.h"

#if TESSALY_CLI_RENDER

namespace tessaly {
namespace {

using testing::CliResult;
using testing::RunCli;

// The minute file leaves the amount field empty after its trailing comma, so its amount line shows
// 0.00.
class CliHintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    day_ = temp_.write("home/DayData/T.TXT",
                       "20240103,10,11,9,10.5,1000,10500\r\n"
                       "20240104,10.5,11,10,10.8,1200,12960\r\n"
                       "20240105,10.8,11.2,10.6,11,900,9900\r\n")
               .string();
    minute_ = temp_.write("home/MinData/T.TXT",
                          "20231204,0931,10,11,9,10,100,\r\n"
                          "20231204,0932,10,10.5,9.5,10.2,300,\r\n")
                  .string();
  }

  tessaly::testing::TempDir temp_;
  std::string day_, minute_;
};

// Bars are counted from 0, so --bar 2 is the third day. Volume 900 / 100 = 9 and amount 9900 /
// 10000 = 0.99. The change is (11 - 10.8) / 10.8 = 1.8519%, and the amplitude is (high - low) /
// low = (11.2 - 10.6) / 10.6 = 5.66%; bar 0 gives (11 - 9) / 9 = 22.22%.
TEST_F(CliHintTest, PrintsThePanelLinesOfTheBar) {
  struct Row {
    int line;
    std::vector<std::string> args;
    std::string out;
  };
  // 2024-01-05 was a Friday. Volume is shown in lots (/ 100), the amount in
  // units of 10 000; the change needs two bars before the bar.
  const Row rows[] = {
      {__LINE__, {"--file", day_, "--period", "wsDay", "--bar", "2"},
       "　 日期:2024/01/05/五\n"
       " 　开盘:10.8000\n　 最高:11.2000\n 　最低:10.6000\n 　收盘:11.0000\n"
       " 成交量:9\n 成交额:0.99万\n　 涨跌:1.8519%\n　 振幅:5.66%\n"},
      {__LINE__, {"--file", day_, "--period", "日线", "--bar", "1", "--hide-code"},
       " 　开盘:10.5000\n　 最高:11.0000\n 　最低:10.0000\n 　收盘:10.8000\n"
       " 成交量:12\n 成交额:1.30万\n　 振幅:10.00%\n"},
      // --upto reveals rows 0 .. 1 only.
      {__LINE__, {"--file", day_, "--period", "wsDay", "--upto", "1", "--bar", "0"},
       "　 日期:2024/01/03/三\n"
       " 　开盘:10.0000\n　 最高:11.0000\n 　最低:9.0000\n 　收盘:10.5000\n"
       " 成交量:10\n 成交额:1.05万\n　 振幅:22.22%\n"},
      {__LINE__, {"--file", minute_, "--period", "1分钟", "--bar", "1"},
       "　 日期:2023/12/04/一\n 　时间: 09:32\n"
       " 　开盘:10.0000\n　 最高:10.5000\n 　最低:9.5000\n 　收盘:10.2000\n"
       " 成交量:3\n 成交额:0.00万\n　 振幅:10.53%\n"},
  };
  // Every row is prefixed with the command name; the output must match exactly, including the
  // full-width spaces.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    std::vector<std::string> args = {"hint"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const CliResult r = RunCli(args, temp_.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, row.out);
  }
}

// Each row is appended to the same daily file, so the full range is 0 .. 2, and --upto 0 shrinks
// it to 0 .. 0.
TEST_F(CliHintTest, RefusesBarsOutsideTheChart) {
  struct Row {
    int line;
    std::vector<std::string> args;
    std::string message;
  };
  const Row rows[] = {
      {__LINE__, {"--bar", "3"}, "--bar 3 is outside the chart's bars 0 .. 2"},
      {__LINE__, {"--bar", "-1"}, "--bar -1 is outside the chart's bars 0 .. 2"},
      {__LINE__, {"--upto", "0", "--bar", "1"}, "--bar 1 is outside the chart's bars 0 .. 0"},
      {__LINE__, {"--bar", "1.5"}, "--bar"},
      {__LINE__, {}, "usage: hint"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    std::vector<std::string> args = {"hint", "--file", day_, "--period", "wsDay"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const CliResult r = RunCli(args, temp_.path());
    // Every refusal exits 2 and prints nothing on stdout; only a substring of stderr is checked,
    // so "1.5" only has to name the option.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tessaly

#endif  // TESSALY_CLI_RENDER
