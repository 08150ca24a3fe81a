// tessaly-cli replay steps as the training window does in its "current
// period" step mode: the base period one base bar a step, every other
// period one whole bar of it, until the last bar of the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/clirun.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::CliResult;
using testing::RunCli;

// "start 1 0932;step 2 0933;..." from the replay's output: for each line the
// step, the newest row revealed and the time of the chart's newest bar.
std::string Trail(const std::string& out) {
  std::istringstream lines(out);
  std::string line, trail;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string what, rowWord, row, count, barsWord, date, time;
    words >> what >> rowWord >> row >> count >> barsWord >> date >> time;
    if (rowWord != "row") continue;  // the heading
    trail += (trail.empty() ? "" : ";") + what + " " + row + " " + time;
  }
  return trail;
}

TEST(CliReplayTest, EachStepRevealsOneBarOfTheChartsPeriod) {
  tessaly::testing::TempDir temp;
  // Ten one-minute bars 09:31 .. 09:40 of one day, and three days.
  std::string minute;
  for (int m = 31; m <= 40; ++m) minute += "20231204,09" + std::to_string(m) + ",10,11,9,10,100,\r\n";
  temp.write("home/MinData/T.TXT", minute);
  temp.write("home/DayData/T.TXT",
             "20230103,10,11,9,10.5,1000,10500\r\n"
             "20230104,10.5,11,10,10.8,1200,12960\r\n"
             "20230105,10.8,11.2,10.6,11,900,9900\r\n");
  const std::string home = (temp.path() / "home").string();

  struct Row {
    int line;
    std::vector<std::string> args;
    std::string trail;
  };
  const Row rows[] = {
      // The one-minute period used to stand still: the next bar's key lies
      // exactly one minute after the last entry's.
      {__LINE__, {"--minute", "--period", "0", "--count", "1", "--steps", "3"},
       "start 1 0932;step 2 0933;step 3 0934;step 4 0935"},
      {__LINE__, {"--minute", "--period", "1分钟", "--count", "8", "--steps", "5"},
       "start 8 0939;step 9 0940"},
      // Five minutes: the first step completes the open period 09:31-09:35,
      // the next reveals all of 09:36-09:40.
      {__LINE__, {"--minute", "--period", "wsMin5", "--count", "1", "--steps", "3"},
       "start 1 0935;step 4 0935;step 9 0940"},
      {__LINE__, {"--period", "wsDay", "--count", "0", "--steps", "5"}, "start 0 0000;step 1 0000;step 2 0000"},
      {__LINE__, {"--count", "0", "--steps", "0"}, "start 0 0000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    std::vector<std::string> args = {"replay", "--home", home, "--code", "T"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const CliResult r = RunCli(args, temp.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Trail(r.out), row.trail) << r.out;
  }
}

}  // namespace
}  // namespace tessaly
