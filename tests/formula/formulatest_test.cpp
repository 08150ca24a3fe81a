// The editor's formula test: the report of a passing test, the failure
// layouts of translation and run errors with the line the editor marks,
// and the window the test runs in (bars and records).
#include "formula/formulatest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "formula/funcstr.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"

namespace tessaly {
namespace {

TEST(FormulaTest, PassedReportCountsOutputLinesAndListsTheSteps) {
  const FormulaTestResult r = TestFormula("DIF:EMA(C,2)-EMA(C,4);\nDEA:EMA(DIF,2);\nX:=DIF*2;");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output,
            "测试通过! 代码长度:48,输出线个数:2\n"
            "===============\n"
            "@P_1_0:=EMA(C,2)\n"
            "@P_1_1:=EMA(C,4)\n"
            "DIF:BIAO(@P_1_0,-,@P_1_1)\n"
            "DEA:EMA(DIF,2)\n"
            "X:=BIAO(DIF,*,2)");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.errorLine, -1);
}

TEST(FormulaTest, CodeLengthCountsCharactersNotBytes) {
  struct Row {
    int line;
    std::string text;
    int characters;
  };
  const std::vector<Row> rows = {
      {__LINE__, "均线:MA(C,2);", 11},                  // 15 bytes
      {__LINE__, "TECHTITLE:=平滑异同平均;\r\nX:C;", 24},  // CR LF is two characters
      {__LINE__, "X:C；", 4},                            // a full-width ";"
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << r.line);
    const FormulaTestResult got = TestFormula(r.text);
    ASSERT_TRUE(got.ok) << got.output;
    EXPECT_EQ(got.output.substr(0, got.output.find('\n')),
              "测试通过! 代码长度:" + std::to_string(r.characters) + ",输出线个数:1");
  }
  // The catalogue's MACD, as the editor shows it: its three lines and the
  // anonymous zero line.
  const FormulaTestResult macd = TestFormula(*CatalogueText("MACD"));
  ASSERT_TRUE(macd.ok) << macd.output;
  EXPECT_NE(macd.output.find(",输出线个数:4\n===============\nTECHNAME:=MACD\n"), std::string::npos)
      << macd.output;
}

TEST(FormulaTest, TranslationErrorsListTheStepsSoFarAndMarkTheirLine) {
  struct Row {
    int line;
    std::string text, output;
    int errorLine;
  };
  const std::string tail = "===============\n测试错误";
  const std::vector<Row> rows = {
      {__LINE__, "A:=C;\nB:=O;\n\n  X:=C+;\nY:C;",
       "A:=C\nB:=O\n===============\n第 3 行:运算符不配匹!\n" + tail, 3},
      // A statement spanning lines is marked where it starts; its first
      // steps are listed.
      {__LINE__, "A:=C;\nX:=MA(C,\n5)+;\n", "A:=C\n@P_2_1:=MA(C,5)\n===============\n第 2 行:运算符不配匹!\n" + tail,
       1},
      // Comments holding ";" and line breaks are no statements and no lines
      // of the translator, but they are lines of the text.
      {__LINE__, "// note; more\nA:=C;\n\nX:FOO(C+1);",
       "A:=C\n===============\n第2行 函数:FOO 尚不支持!\n" + tail, 3},
      {__LINE__, "A:=C;\n\n(* one;\ntwo; *) B:=O;\n  C2:=MA(C,5);D:=)C(;",
       "A:=C\nB:=O\nC2:=MA(C,5)\n===============\n第 4 行:括号不配匹\n" + tail, 4},
      {__LINE__, "A:=C; {a\ncomment; here}\nB:=O; X:=C+;\nY:C;",
       "A:=C\nB:=O\n===============\n第 3 行:运算符不配匹!\n" + tail, 2},
      // Usage notes are lines the translator skips.
      {__LINE__, "*usage;\nA:=C;\n  B:=(C;", "A:=C\n===============\n第 3 行:括号不配匹\n" + tail, 2},
      {__LINE__, "X:=(C;", "===============\n第 1 行:括号不配匹\n" + tail, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << r.line);
    const FormulaTestResult got = TestFormula(r.text);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.output, r.output);
    EXPECT_EQ(got.errorLine, r.errorLine);
    // The message box says what the output area says between the rules.
    EXPECT_NE(r.output.find("===============\n" + got.error + "\n===============\n测试错误"), std::string::npos);
  }
}

TEST(FormulaTest, RunErrorsAndEmptyTextsAreNoTranslationErrors) {
  const FormulaTestResult run = TestFormula("X:NOPE(5);");
  EXPECT_FALSE(run.ok);
  // The evaluator's message, ending with the step that failed.
  EXPECT_TRUE(std::string_view(run.error).ends_with("\n第1行发现错误:X:NOPE(5)")) << run.error;
  EXPECT_EQ(run.output, "X:NOPE(5)\n===============\n" + run.error + "\n===============\n测试错误");
  EXPECT_EQ(run.errorLine, -1);

  const FormulaTestResult empty = TestFormula("");
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.output, "===============\n程序长度不能为空!\n===============\n测试错误");
  EXPECT_EQ(empty.errorLine, -1);

  // Comments only: nothing to translate, nothing drawn, and no failure.
  EXPECT_EQ(TestFormula("{nothing yet}").output, "测试通过! 代码长度:13,输出线个数:0\n===============");
}

TEST(FormulaTest, FormulasReadingTheSampleRecordsPass) {
  // Each of these fails in a window without the record it reads.
  for (const char* text : {"X:DYNAINFO(7);", "X:FINANCE(7);", "X:LFS;", "X:SETCODE;", "X:CAPITAL;", "X:ADVANCE;"}) {
    SCOPED_TRACE(text);
    const FormulaTestResult r = TestFormula(text);
    EXPECT_TRUE(r.ok) << r.output;
  }
}

TEST(FormulaTest, TheWindowHoldsTheSixSampleBarsAndAMatchingQuote) {
  TGS gs;
  ASSERT_TRUE(PrepareTestWindow(gs)) << gs.FErrorString;
  // Every raw series once, six bars each ("vol" too).
  for (const char* name : kBarSeries) {
    SCOPED_TRACE(name);
    ASSERT_NE(gs.GetBian(name), nullptr);
    EXPECT_EQ(gs.GetBian(name)->len, 6);
  }
  EXPECT_EQ(testing::Values(gs.GetBian("date")),
            (std::vector<double>{20130326, 20130327, 20130328, 20130329, 20130401, 20130402}));
  EXPECT_EQ(testing::Values(gs.GetBian("close")), (std::vector<double>{22.14, 22.15, 20.02, 20.12, 20.39, 20.44}));
  EXPECT_EQ(testing::Values(gs.GetBian("vol")),
            (std::vector<double>{55977300, 38599693, 117504326, 56984842, 38554183, 46305400}));

  // The quote agrees with the last bar: previous close, open, high, low,
  // last price.
  ASSERT_TRUE(gs.SetProgText("P:=DYNAINFO(3);O1:=DYNAINFO(4);H1:=DYNAINFO(5);L1:=DYNAINFO(6);N:=DYNAINFO(7);", ""))
      << gs.FErrorString;
  const std::vector<std::pair<const char*, double>> quote = {
      {"p", 20.39}, {"o1", 20.38}, {"h1", 20.9}, {"l1", 20.19}, {"n", 20.44}};
  for (const auto& [name, want] : quote) {
    SCOPED_TRACE(name);
    double got = 0;
    ASSERT_TRUE(gs.teststr(name, &got));
    EXPECT_NEAR(got, want, 0.0005);  // "%7.3f" of a single float
  }
  for (float v : gs.FDYNAINFO->value) EXPECT_TRUE(std::isfinite(v));
  for (float v : gs.FFINANCE->value) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace tessaly
