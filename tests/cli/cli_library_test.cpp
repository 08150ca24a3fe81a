// tessaly-cli library and wfc run as a program: the default library a new
// program folder gets, a list/show/save/delete round trip with a quote in
// a name, the missing library, and formula files to and from text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/programfolder.h"
#include "base/textcodec.h"
#include "tests/cli/clirun.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::RunCli;
using ::testing::StartsWith;

class CliLibraryTest : public ::testing::Test {
 protected:
  // Each command gets the fixture's temporary folder.
  CliResult Run(std::vector<std::string> args) { return RunCli(std::move(args), temp_.path()); }
  CliResult Library(std::vector<std::string> args) {
    // Puts "library --home <home>" before the subcommand, so every call works on the same program
    // folder.
    args.insert(args.begin(), {"library", "--home", home_});
    return Run(std::move(args));
  }

  testing::TempDir temp_;
  // This line relies on temp_ being declared above it, because members are built in declaration
  // order.
  const std::string home_ = (temp_.path() / "home").string();
};

TEST_F(CliLibraryTest, ANewFolderGetsTheDefaultLibraryAndEditsRoundTrip) {
  ASSERT_EQ(Run({"init", "--home", home_}).exitCode, 0);
  ASSERT_TRUE(fs::exists(fs::path(home_) / "Stock.Bin"));
  CliResult r = Library({"list"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // list prints each category on its own line, followed by its formulas indented as "NAME
  // description".
  EXPECT_THAT(r.out, StartsWith("趋势\n  "));
  EXPECT_THAT(r.out, HasSubstr("\n超买超卖\n  "));
  EXPECT_THAT(r.out, HasSubstr("\n自定义\n  MYFIRST 自编公式示例\n"));

  r = Library(
      {"save", "--category", "自定义", "--name", "o'neil", "--description", "它's 说明", "--text", "X:MA(C,5);"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = Library({"list"});
  EXPECT_THAT(r.out, HasSubstr("\n自定义\n  MYFIRST 自编公式示例\n  O'NEIL 它's 说明\n"));
  // show finds the formula whatever the case of the name given.
  r = Library({"show", "O'Neil"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "X:MA(C,5);\n");

  // The same name under another category moves the formula there.
  ASSERT_EQ(Library({"save", "--category", "趋势", "--name", "O'NEIL", "--text", "Y:C;"}).exitCode, 0);
  r = Library({"list"});
  EXPECT_THAT(r.out, StartsWith("趋势\n  "));
  // A save without --description leaves an empty description, so the line ends in a space; the old
  // description is gone.
  EXPECT_THAT(r.out, HasSubstr("  O'NEIL \n超买超卖\n"));
  EXPECT_THAT(r.out, HasSubstr("\n自定义\n  MYFIRST 自编公式示例\n"));
  EXPECT_THAT(r.out, Not(HasSubstr("它's")));

  ASSERT_EQ(Library({"delete", "o'neil"}).exitCode, 0);
  // Deleting a name that is no longer there fails with exit 1 and names the formula.
  r = Library({"delete", "o'neil"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("no formula o'neil in "));
  r = Library({"show", "o'neil"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(Library({"list"}).out, Not(HasSubstr("O'NEIL")));
}

TEST_F(CliLibraryTest, RefusalsAndTheMissingLibrary) {
  fs::create_directories(home_);
  // Without Stock.Bin, list fails with exit 1 and does not create a library.
  CliResult r = Library({"list"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "数据库丢失!\n");
  EXPECT_FALSE(fs::exists(fs::path(home_) / "Stock.Bin"));

  ASSERT_EQ(Run({"init", "--home", home_}).exitCode, 0);
  const struct {
    int line;
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } rows[] = {
      {__LINE__, {}, 2, "usage: library"},
      {__LINE__, {"drop"}, 2, "usage: library"},
      {__LINE__, {"show"}, 2, "usage: library"},
      {__LINE__, {"list", "--name", "X"}, 2, "--name belongs to save"},
      {__LINE__, {"save", "--category", "趋势", "--name", "X"}, 2, "usage: library"},
      {__LINE__, {"save", "--category", "趋势", "--name", "X", "--text", "A", "--formula-file", "f"}, 2, "usage"},
      {__LINE__, {"save", "--category", "无", "--name", "X", "--text", "X:C;"}, 1, "Stock.Bin: no category '无'"},
      {__LINE__, {"save", "--category", "趋势", "--name", " ", "--text", "X:C;"}, 1, "a formula needs a name"},
      {__LINE__, {"save", "--category", "趋势", "--name", "A B", "--text", "X:C;"}, 1, "cannot hold a blank"},
      {__LINE__, {"save", "--category", "趋势", "--name", "X", "--formula-file", "nope.wfc"}, 2, "nope.wfc 不存在!"},
  };
  // Taken after init; comparing it with the list after the rows shows that no refused command
  // changed the library.
  const std::string before = Library({"list"}).out;
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << row.line);
    r = Library(row.args);
    EXPECT_EQ(r.exitCode, row.exitCode);
    EXPECT_THAT(r.err, HasSubstr(row.message));
  }
  EXPECT_EQ(Library({"list"}).out, before);
}

TEST_F(CliLibraryTest, FormulaFilesRoundTripWithChineseText) {
  const std::string text = "TECHNAME:=双线;\r\nTECHTITLE:=两条均线;\r\n快:MA(CLOSE,5);\r\n慢:MA(CLOSE,20);";
  const std::string wfc = (temp_.path() / "双线.wfc").string();
  // Plain text files in either encoding.
  for (const std::string& bytes : {text, Utf8ToGb18030(text)}) {
    const fs::path in = temp_.write("in.txt", bytes);
    CliResult r = Run({"wfc", "--encode", in.string(), "--out", wfc});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string stored;
    ASSERT_TRUE(ReadWholeFile(wfc, &stored));
    // The stored file holds only Base64 characters and no line breaks.
    EXPECT_EQ(stored.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // Whatever the input encoding, the decoded bytes are the GB18030 form of the text, and
    // --decode prints it back as UTF-8 followed by a newline.
    EXPECT_EQ(Base64Decode(stored), Utf8ToGb18030(text));
    r = Run({"wfc", "--decode", wfc});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, text + "\n");
  }
  // A file broken over lines with stray characters reads the same.
  std::string stored;
  ASSERT_TRUE(ReadWholeFile(wfc, &stored));
  // Inserts a CRLF, '#', blanks and a control byte after the tenth character; decoding must skip
  // every character that is not Base64.
  const fs::path messy = temp_.write("messy.wfc", stored.substr(0, 10) + "\r\n#  \x01" + stored.substr(10) + "\n");
  EXPECT_EQ(Run({"wfc", "--decode", messy.string()}).out, text + "\n");

  // The library takes a formula file as its text.
  ASSERT_EQ(Run({"init", "--home", home_}).exitCode, 0);
  // With --formula-file, the library stores the decoded text rather than the Base64 file contents.
  CliResult r = Library({"save", "--category", "自定义", "--name", "双线", "--description", "两条均线",
                         "--formula-file", messy.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Library({"show", "双线"}).out, text + "\n");

  // A missing input file exits 2.
  EXPECT_EQ(Run({"wfc", "--decode", (temp_.path() / "none.wfc").string()}).exitCode, 2);
  EXPECT_EQ(Run({"wfc", "--encode", wfc}).exitCode, 2);  // no --out
}

}  // namespace
}  // namespace tessaly
