// tessaly-cli test-formula: standard output is the editor's output area,
// standard error its message box, the exit code says which; formula files
// in either encoding, and files that are no formula refused before reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/clirun.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::CliResult;
using testing::RunCli;

// temp_ is declared before dir_, so the temporary folder already exists when dir_ binds to its
// path.
class CliTestFormulaTest : public ::testing::Test {
 protected:
  tessaly::testing::TempDir temp_;
  const std::filesystem::path& dir_ = temp_.path();
};

TEST_F(CliTestFormulaTest, PassingFormulaPrintsTheReport) {
  // The reported length 25 is the text's character count, newline included: 11 + 1 + 13. MA(C,3)+1
  // is split into a generated line @P_2_1 and a BIAO call.
  const CliResult r = RunCli({"test-formula", "--text", "M1:MA(C,2);\nM2:MA(C,3)+1;"}, dir_);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "测试通过! 代码长度:25,输出线个数:2\n"
            "===============\n"
            "M1:MA(C,2)\n"
            "@P_2_1:=MA(C,3)\n"
            "M2:BIAO(@P_2_1,+,1)\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CliTestFormulaTest, FailingFormulaPrintsTheLayoutAndTheMessage) {
  // Standard output lists the lines accepted before the error, then the message and the result;
  // standard error holds only the message.
  const CliResult r = RunCli({"test-formula", "--text", "A:=C;\nX:=C+;"}, dir_);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "A:=C\n===============\n第 2 行:运算符不配匹!\n===============\n测试错误\n");
  EXPECT_EQ(r.err, "第 2 行:运算符不配匹!\n");
}

TEST_F(CliTestFormulaTest, FormulaFilesInEitherEncoding) {
  const std::string want = "测试通过! 代码长度:11,输出线个数:1\n===============\n均线:MA(C,2)\n";
  // "均线" in GB18030, then in UTF-8 with a signature.
  for (const std::string& bytes : {std::string("\xBE\xF9\xCF\xDF:MA(C,2);"), std::string("\xEF\xBB\xBF均线:MA(C,2);")}) {
    const CliResult r = RunCli({"test-formula", "--formula-file", temp_.write("f.txt", bytes).string()}, dir_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, want);
  }
}

TEST_F(CliTestFormulaTest, RefusedArguments) {
  // (4u << 20) + 1 = 4194305 bytes, one past the 4194304-byte limit.
  const std::string big = temp_.write("big.txt", std::string((4u << 20) + 1, ' ')).string();
  struct Row {
    int line;
    std::vector<std::string> args;
    std::string message;
  };
  // No source, both sources at once, a missing file, a directory given as a file, and a file too
  // large.
  const std::vector<Row> rows = {
      {__LINE__, {"test-formula"}, "usage: test-formula"},
      {__LINE__, {"test-formula", "--text", "X:C;", "--formula-file", big}, "usage: test-formula"},
      {__LINE__, {"test-formula", "--formula-file", (dir_ / "missing.txt").string()}, "cannot open"},
      {__LINE__, {"test-formula", "--formula-file", dir_.string()}, "cannot open"},
      {__LINE__, {"test-formula", "--formula-file", big}, "is larger than 4194304 bytes"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << r.line);
    const CliResult got = RunCli(r.args, dir_);
    // Every refusal exits 2 with nothing on standard output; the reason appears on standard error.
    EXPECT_EQ(got.exitCode, 2);
    EXPECT_EQ(got.out, "");
    EXPECT_NE(got.err.find(r.message), std::string::npos) << got.err;
  }
}

}  // namespace
}  // namespace tessaly
