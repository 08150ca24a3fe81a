// Translation of formula text into the step program: worked examples,
// normalisation, temporaries and their reuse, and every error message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/funcstr.h"
#include "formula/scanner.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"

namespace tessaly {
namespace {

using testing::Join;

// The steps of a text, one per line, or "ERROR " + message.
std::string Translate(const std::string& text) {
  TGS gs;
  std::vector<std::string> steps;
  if (!gs.Translate(text, &steps)) return "ERROR " + gs.FErrorString;
  return Join(steps);
}

TEST(Translator, MacdGivesTheThirteenDocumentedSteps) {
  EXPECT_EQ(Translate(*CatalogueText("MACD")),
            "TECHNAME:=MACD\n"
            "TECHTITLE:=平滑异同平均\n"
            "DRAWK:=FALSE\n"
            "SHORT:=INPUT(2,200,12,12,'Param日快线移动平均')\n"
            "LONG:=INPUT(2,200,26,26,'Param日慢线移动平均')\n"
            "MID:=INPUT(2,200,9,9,'Param日移动平均')\n"
            "@P_7_6:=EMA(CLOSE,SHORT)\n"
            "@P_7_7:=EMA(CLOSE,LONG)\n"
            "DIF:BIAO(@P_7_6,-,@P_7_7)\n"
            "DEA:EMA(DIF,MID)\n"
            "@P_9_10:=BIAO(DIF,-,DEA)\n"
            "MACD:BIAO(@P_9_10,*,2),COLORSTICK\n"
            "0,LINEDOT,COLORWHITE\n");
}

TEST(Translator, ConditionWithAndAndANestedCall) {
  EXPECT_EQ(Translate("A:=C;B:=O;D:=H;E:=L;\nZ:IF(C>O AND V>REF(V,1),1,0);"),
            "A:=C\nB:=O\nD:=H\nE:=L\n"
            "@P_5_4:=REF(V,1)\n"
            "@L_5_6:=BIAO(C,>,O);\n"
            "@L_5_7:=BIAO(V,>,@P_5_4);\n"
            "@M_5_5:=BIAO(@L_5_6,&,@L_5_7)\n"
            "Z:IF(@M_5_5,1,0)\n");
}

struct Case {
  int line;
  std::string text;
  std::string steps;
};

TEST(Translator, Statements) {
  const Case cases[] = {
      // spellings of the logical operators and of "not equal"
      {__LINE__, "X:A AND B;", "X:BIAO(A,&,B)\n"},
      {__LINE__, "X:A&&B;", "X:BIAO(A,&,B)\n"},
      {__LINE__, "X:A or B;", "X:BIAO(A,|,B)\n"},
      {__LINE__, "X:A<>B;", "X:BIAO(A,!=,B)\n"},
      {__LINE__, "X:(A)OR B;", "@P_1_0:=A\nX:BIAO(@P_1_0,|,B)\n"},
      {__LINE__, "X:AANDB;", "X:AANDB\n"},
      // attributes: a "," is put before a colour word glued to ")"
      {__LINE__, "X:MA(C,5)COLORRED;", "X:MA(C,5),COLORRED\n"},
      {__LINE__, "x : ma( c , 5 ) , colorred , linethick2 ;", "X:MA(C,5),COLORRED,LINETHICK2\n"},
      {__LINE__, "0,LINEDOT,COLORWHITE;", "0,LINEDOT,COLORWHITE\n"},
      // parenthesised groups and signs
      {__LINE__, "X:=((C));", "@P_1_0:=C\nX:=@P_1_0\n"},
      {__LINE__, "X:=(C);", "X:=C\n"},
      {__LINE__, "X:=-C+1;", "@L_1_1:=BIAO(0,-,C);\nX:=BIAO(@L_1_1,+,1)\n"},
      {__LINE__, "X:=-5;", "X:=-5\n"},
      {__LINE__, "X:=A*-2;", "X:=BIAO(A,*,-2)\n"},
      {__LINE__, "X:=REF(C,-1);", "X:=REF(C,-1)\n"},
      {__LINE__, "X:=REF(-C,1);", "@M_1_0:=BIAO(0,-,C)\nX:=REF(@M_1_0,1)\n"},
      // ranks: * / before + -, then comparisons, then & | ^
      {__LINE__, "X:A+B*C>D&E;",
       "@L_1_1:=BIAO(B,*,C);\n@L_1_2:=BIAO(A,+,@L_1_1);\n@L_1_3:=BIAO(@L_1_2,>,D);\nX:BIAO(@L_1_3,&,E)\n"},
      {__LINE__, "X:A-B+C;", "@L_1_1:=BIAO(A,-,B);\nX:BIAO(@L_1_1,+,C)\n"},
      {__LINE__, "X:A<=B;", "X:BIAO(A,<=,B)\n"},
      // anonymous statements: @K at the start, @T for an argument there
      {__LINE__, "MA(C,5)+1;", "@K_1_0:=MA(C,5)\nBIAO(@K_1_0,+,1)\n"},
      {__LINE__, "STICKLINE(C>O,C,O,0.8,0),COLORRED;", "@T_1_0:=BIAO(C,>,O)\nSTICKLINE(@T_1_0,C,O,0.8,0),COLORRED\n"},
      {__LINE__, "DRAWTEXT(C>O,C,'a,b (c)');", "@T_1_0:=BIAO(C,>,O)\nDRAWTEXT(@T_1_0,C,'a,b (c)')\n"},
      {__LINE__, "X:IF(C>O,MA(C,5),0);", "@P_1_0:=MA(C,5)\n@M_1_1:=BIAO(C,>,O)\nX:IF(@M_1_1,@P_1_0,0)\n"},
      // text literals keep case and blanks; a second literal is protected too
      {__LINE__, "N:=INPUT(2,90,9,9,'天数: Param天');", "N:=INPUT(2,90,9,9,'天数: Param天')\n"},
      {__LINE__, "DRAWTEXT(C>O,'a;b','c,d (e)');", "@T_1_0:=BIAO(C,>,O)\nDRAWTEXT(@T_1_0,'a;b','c,d (e)')\n"},
      // a bare "=" is a separator only when a "(" follows it
      {__LINE__, "A=MA(C,5);", "A=MA(C,5)\n"},
      {__LINE__, "A=B;", "A=B\n"},
      {__LINE__, "X:C>=O;", "X:BIAO(C,>=,O)\n"},
      // a call of an unknown name that is the whole expression passes
      {__LINE__, "X:CLOSE(5);", "X:CLOSE(5)\n"},
      {__LINE__, "X:FOO(5);", "X:FOO(5)\n"},
      {__LINE__, "X:\"MACD.DIF\"(12,26,9)+1;", "@P_1_0:=\"MACD.DIF\"(12,26,9)\nX:BIAO(@P_1_0,+,1)\n"},
      // full-width forms, comments, skipped statements
      {__LINE__, "X：＝C；Y:=O;", "X:=C\nY:=O\n"},
      {__LINE__, "{note}X:=C;//rest of line\n(* block *)Y:=O;", "X:=C\nY:=O\n"},
      {__LINE__, "X:=C;\n*usage note\n", "X:=C\n"},
      {__LINE__, "// only a comment\n{ and a block }", ""},
      {__LINE__, "X:=C;;Y:=O;", "X:=C\nY:=O\n"},
      // errors
      {__LINE__, "A+;", "ERROR 第 1 行:运算符不配匹!"},
      {__LINE__, "X:=C;\nCLOSE(5)+1;", "ERROR 第2行 函数:CLOSE 尚不支持!"},
      {__LINE__, "X:FOO(C+1);", "ERROR 第1行 函数:FOO 尚不支持!"},
      {__LINE__, "X:MA(C+,5);", "ERROR 第1行错误!"},
      {__LINE__, "X:=(C;", "ERROR 第 1 行:括号不配匹"},
      {__LINE__, "X:A)+(B;", "ERROR 第 1 行:括号不配匹"},
      {__LINE__, "X:A+*B;", "ERROR 第 1 行:运算符不配匹!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.text);
    EXPECT_EQ(Translate(c.text), c.steps);
  }
}

TEST(Translator, IdenticalTextsAreComputedOnceWhileTheirNameHolds) {
  const Case cases[] = {
      {__LINE__, "X:=MA(C,5);Y:MA(C,5)+1;", "X:=MA(C,5)\nY:BIAO(X,+,1)\n"},
      // (a one-operator group is its own step, not an operator temporary)
      {__LINE__, "X:(C+O)*(C+O);", "@P_1_0:=BIAO(C,+,O)\n@P_1_1:=BIAO(C,+,O)\nX:BIAO(@P_1_0,*,@P_1_1)\n"},
      {__LINE__, "X:A*B+A*B+1;", "@L_1_1:=BIAO(A,*,B);\n@L_1_2:=BIAO(@L_1_1,+,@L_1_1);\nX:BIAO(@L_1_2,+,1)\n"},
      {__LINE__, "X:=MA(C,5),COLORRED;Y:MA(C,5)*2;", "X:=MA(C,5),COLORRED\nY:BIAO(X,*,2)\n"},
      // X is assigned again before the second MA(C,5): it no longer holds it
      {__LINE__, "X:=MA(C,5);X:=X*2;Y:MA(C,5)+1;",
       "X:=MA(C,5)\nX:=BIAO(X,*,2)\n@P_3_2:=MA(C,5)\nY:BIAO(@P_3_2,+,1)\n"},
      // only a step computing exactly the text stands in for it
      {__LINE__, "Y:=CW;X:=(C)*2;", "Y:=CW\n@P_2_1:=C\nX:=BIAO(@P_2_1,*,2)\n"},
      // header values are no values
      {__LINE__, "TECHNAME:=MACD;X:(MACD)+1;", "TECHNAME:=MACD\n@P_2_1:=MACD\nX:BIAO(@P_2_1,+,1)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.text);
    EXPECT_EQ(Translate(c.text), c.steps);
  }
}

TEST(Translator, SetProgTextKeepsThePreviousProgramOnFailure) {
  TGS gs;
  testing::Feed(gs, testing::SixBars());
  ASSERT_TRUE(gs.SetProgText("X:C;", ""));
  EXPECT_FALSE(gs.SetProgText("X:C+;", ""));
  EXPECT_EQ(gs.FErrorString, "第 1 行:运算符不配匹!");
  EXPECT_EQ(gs.GetProgText(), "X:C+;");
  EXPECT_EQ(Join(gs.pg1), "X:C\n");
  // Comments only: no step, nothing changes, success.
  EXPECT_TRUE(gs.SetProgText("{nothing here}", ""));
  EXPECT_EQ(Join(gs.pg1), "X:C\n");
  EXPECT_FALSE(gs.SetProgText("", ""));
  EXPECT_EQ(gs.FErrorString, "程序长度不能为空!");
}

TEST(Translator, CommentScannerKeepsLiteralsAndDirectives) {
  const struct {
    int line;
    std::string in, out;
  } cases[] = {
      {__LINE__, "a{b}c", "ac"},
      {__LINE__, "a(*b*)c", "ac"},
      {__LINE__, "a//b\nc", "a\nc"},
      {__LINE__, "a'{b}'c", "a'{b}'c"},
      {__LINE__, "a{$X}c", "a{$X}c"},
      {__LINE__, "a{unterminated", "a"},
      {__LINE__, "a'open{", "a'open{"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line);
    EXPECT_EQ(GetModalStr(c.in, CommentTable(), kKeepTextAndLiterals), c.out);
  }
}

TEST(Translator, HostileTextFailsOrTranslatesQuickly) {
  std::string nested(100000, '(');
  nested += "C" + std::string(100000, ')');
  EXPECT_EQ(Translate("X:" + nested + ";").rfind("ERROR 第 1 行:公式超过2000步!", 0), 0u);
  EXPECT_EQ(Translate(std::string(10 * 1024 * 1024, ';')), "");
  EXPECT_EQ(Translate("X:'unterminated (literal"), "X:'unterminated (literal\n");
  std::string sum = "X:C";
  for (int i = 0; i < 50000; ++i) sum += "+C";
  EXPECT_EQ(Translate(sum).rfind("ERROR", 0), 0u);
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "X" + std::to_string(i) + ":=C;";
  EXPECT_EQ(Translate(many).rfind("ERROR 第 2001 行:公式超过2000步!", 0), 0u);
}

}  // namespace
}  // namespace tessaly
