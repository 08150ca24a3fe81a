// Bad option values on the command line: each is refused with exit code 2
// and a message naming the option, before anything is read or written. A
// number outside its range is never cast into another one, and code names
// never lead a generated file out of --out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/clirun.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::CliResult;
using testing::RunCli;

class CliOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three days of one instrument, in the folder layout replay reads.
    day_ = temp_.write("home/DayData/T.TXT",
                       "20230103,10,11,9,10.5,1000,10500\r\n"
                       "20230104,10.5,11,10,10.8,1200,12960\r\n"
                       "20230105,10.8,11.2,10.6,11,900,9900\r\n")
               .string();
    home_ = (dir_ / "home").string();
  }

  // Every path under the folder, to show that a refused command wrote
  // nothing anywhere in it.
  std::set<std::string> Listing() const {
    std::set<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) paths.insert(e.path().string());
    return paths;
  }

  tessaly::testing::TempDir temp_;
  const fs::path& dir_ = temp_.path();
  std::string day_, home_;
};

TEST_F(CliOptionsTest, BadValuesAreRefusedWithTheirRange) {
  const std::string out = (dir_ / "gen" / "out").string();
  struct Row {
    int line;
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Row> rows = {
      // replay: counts beyond int used to wrap (3e9 revealed only row 0, or
      // took no step at all).
      {__LINE__, {"replay", "--home", home_, "--code", "T", "--count", "3e9"},
       "--count needs a whole number from 0 to 2147483647, not '3e9'"},
      {__LINE__, {"replay", "--home", home_, "--code", "T", "--count", "1e309"}, "--count needs a whole number"},
      {__LINE__, {"replay", "--home", home_, "--code", "T", "--steps", "3e9"},
       "--steps needs a whole number from 0 to 2147483647, not '3e9'"},
      {__LINE__, {"replay", "--home", home_, "--code", "T", "--steps", "-1"}, "--steps needs a whole number"},
      {__LINE__, {"replay", "--home", home_, "--code", "T", "--steps", "2.5"}, "--steps needs a whole number"},
      {__LINE__, {"replay", "--home", home_, "--code", "T", "--random", "--seed", "-1"},
       "--seed needs a whole number from 0 to 4294967295, not '-1'"},
      {__LINE__, {"replay", "--home", home_, "--code", "T", "--period", "wsYear"}, "no period table for 年线"},
      {__LINE__, {"replay", "--home", home_, "--code", "T", "--period", "18"}, "unknown period '18'"},
      {__LINE__, {"replay", "--home", home_, "--code", "../DayData/T", "--minute"},
       "--code needs an instrument code, not '../DayData/T'"},
      {__LINE__, {"replay", "--home", home_, "--code", ""}, "--code needs an instrument code"},
      {__LINE__, {"replay", "--home", "", "--code", "T"}, "--home needs a folder"},
      // bars (and every command loading one file): the row of --upto.
      {__LINE__, {"bars", "--file", day_, "--period", "wsDay", "--upto", "3e9"},
       "--upto needs a whole number from 0 to 2147483647, not '3e9'"},
      {__LINE__, {"bars", "--file", day_, "--period", "wsDay", "--upto", "-1"}, "--upto needs a whole number"},
      {__LINE__, {"bars", "--file", day_, "--period", "wsDay", "--upto", "3"}, "--upto 3 is past the last row 2"},
      {__LINE__, {"bars", "--file", day_, "--period", "wsJi"}, "no period table for 季线"},
      // gen: code names are file names inside --out, all checked first.
      {__LINE__, {"gen", "--out", out, "--codes", "600000,../../x"},
       "--codes needs plain file names, not '../../x'"},
      {__LINE__, {"gen", "--out", out, "--codes", ".."}, "--codes needs plain file names, not '..'"},
      {__LINE__, {"gen", "--out", out, "--codes", "."}, "--codes needs plain file names, not '.'"},
      {__LINE__, {"gen", "--out", out, "--codes", "a\\b"}, "--codes needs plain file names, not 'a\\b'"},
      {__LINE__, {"gen", "--out", out, "--codes", "a,,b"}, "--codes needs plain file names, not ''"},
      {__LINE__, {"gen", "--out", out, "--codes", "a,"}, "--codes needs plain file names, not ''"},
      {__LINE__, {"gen", "--out", out, "--codes", ""}, "--codes needs plain file names, not ''"},
      {__LINE__, {"gen", "--out", ""}, "--out needs a folder"},
      {__LINE__, {"gen", "--out", out, "--days", "0"}, "--days needs a whole number from 1 to 100000, not '0'"},
      {__LINE__, {"gen", "--out", out, "--days", "100001"}, "--days needs a whole number from 1 to 100000"},
      {__LINE__, {"gen", "--out", out, "--seed", "1e20"}, "--seed needs a whole number from 0 to 4294967295"},
      {__LINE__, {"gen", "--out", out, "--start", "3e9"}, "--start needs a whole number"},
      {__LINE__, {"gen", "--out", out, "--start", "20230230"}, "--start needs a date yyyymmdd, not '20230230'"},
      {__LINE__, {"gen", "--out", out, "--start", "99991230", "--days", "2"},
       "--days 2 from --start 99991230 run past the year 9999"},
      // init: an empty folder name would prepare the user's own folder.
      {__LINE__, {"init", "--home", ""}, "--home needs a folder"},
#ifdef TESSALY_CLI_RENDER
      {__LINE__, {"render", "--file", day_, "--period", "wsDay", "--width", "3e9", "--out", out + ".png"},
       "--width needs a whole number from 10 to 16384, not '3e9'"},
      {__LINE__, {"render", "--file", day_, "--period", "wsDay", "--height", "9", "--out", out + ".png"},
       "--height needs a whole number from 10 to 16384, not '9'"},
      {__LINE__, {"render", "--file", day_, "--period", "wsDay", "--windows", "11", "--out", out + ".png"},
       "--windows needs a whole number from 1 to 10, not '11'"},
      {__LINE__, {"render", "--file", day_, "--period", "wsDay", "--upto", "3e9", "--out", out + ".png"},
       "--upto needs a whole number from 0 to 2147483647"},
      {__LINE__, {"render", "--file", day_, "--period", "wsDay", "--window", "1e10=MA", "--out", out + ".png"},
       "--window takes i=FORMULA with i in 0..9"},
      // A formula for a hidden window used to be dropped without a word.
      {__LINE__,
       {"render", "--file", day_, "--period", "wsDay", "--windows", "2", "--window", "2=MACD", "--out",
        out + ".png"},
       "--window 2 is not shown with --windows 2 (windows 0 .. 1)"},
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const std::set<std::string> before = Listing();
    const CliResult r = RunCli(row.args, dir_);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_THAT(r.err, HasSubstr("tessaly-cli: " + row.message));
    EXPECT_EQ(Listing(), before);
  }
}

TEST_F(CliOptionsTest, GenWritesEachCodeInsideOut) {
  const fs::path out = dir_ / "gen";
  const CliResult r = RunCli({"gen", "--out", out.string(), "--codes", "600000,IF.L8", "--days", "3", "--start",
                              "20230103", "--seed", "4294967295"},
                             dir_);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::set<std::string> written;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (e.is_regular_file()) written.insert(fs::relative(e.path(), out).string());
  }
  EXPECT_EQ(written, (std::set<std::string>{"DayData/600000.TXT", "DayData/IF.L8.TXT"}));
}

TEST_F(CliOptionsTest, OversizedFormulaFileIsRefusedUnread) {
  // Sparse: the size is what counts, the bytes are never read.
  const fs::path big = dir_ / "big.fml";
  { std::ofstream(big, std::ios::binary) << ""; }
  fs::resize_file(big, 5u << 20);
  const CliResult r = RunCli({"translate", "--formula-file", big.string()}, dir_);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr("is larger than 4 MiB: not a formula file"));
}

}  // namespace
}  // namespace tessaly
