// The formula editor's text operations: header lines read and written both
// ways, the output-area conversion, the INPUT and colour inserts, usage
// notes and the parameter window's rewrite.
#include "formula/editortext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/tgs.h"

namespace tessaly {
namespace {

#define TRACE_ROW(r) SCOPED_TRACE(::testing::Message() << "row at line " << (r).line)

TEST(EditorHeader, ReadsTheBoxesFromTheText) {
  struct Row {
    int line;
    std::string text;
    bool drawk;
    std::string name, title;
  };
  const std::vector<Row> rows = {
      {__LINE__, "TECHNAME:=MACD;\r\nTECHTITLE:=XYZ;\r\nDRAWK:=TRUE;\r\nX:C;", true, "MACD", "XYZ"},
      // Keys in any case, values upper-cased, blanks around the key.
      {__LINE__, "techname:=abc;\n  drawk:=true;\ntechtitle:=平滑 ma;", true, "ABC", "平滑 MA"},
      {__LINE__, "DRAWK:=FALSE;", false, "", ""},
      {__LINE__, "X:C;", false, "", ""},
      // The first line of a key counts; a value without its ";" is whole.
      {__LINE__, "TECHNAME:=ONE\nTECHNAME:=TWO;", false, "ONE", ""},
      // Several statements on one line: the header's own statement only.
      {__LINE__, "TECHNAME:=A;DRAWK:=TRUE;", false, "A", ""},
      // A key inside a comment is no key.
      {__LINE__, "{TECHNAME:=A;}", false, "", ""},
  };
  for (const Row& r : rows) {
    TRACE_ROW(r);
    const FormulaHeader h = ReadHeader(r.text);
    EXPECT_EQ(h.drawk, r.drawk);
    EXPECT_EQ(h.name, r.name);
    EXPECT_EQ(h.title, r.title);
  }
  EXPECT_EQ(HeaderValue("A:=1;\nTECHTITLE:=XYZ;", "techtitle:"), "XYZ;");
  EXPECT_EQ(HeaderValue("A:=1;", "TECHTITLE:"), std::nullopt);
}

TEST(EditorHeader, WritesTheBoxesIntoTheText) {
  enum Box { kName, kTitle, kDrawkOn, kDrawkOff };
  struct Row {
    int line;
    Box box;
    std::string text, boxText, want;
  };
  const std::vector<Row> rows = {
      {__LINE__, kName, "X:C;", "abc", "X:C;\nTECHNAME:=ABC;"},
      {__LINE__, kName, "", "abc", "TECHNAME:=ABC;"},
      {__LINE__, kName, "TECHNAME:=OLD;\r\nX:C;\r\n", "new", "TECHNAME:=NEW;\nX:C;\n"},
      // Equal ignoring case: the very same bytes back, CR LF and all.
      {__LINE__, kName, "techname:=abc;\r\nX:C;", "ABC", "techname:=abc;\r\nX:C;"},
      // The rest of the line stays.
      {__LINE__, kName, "TECHNAME:=OLD;DRAWK:=TRUE;\nX:C;", "new", "TECHNAME:=NEW;DRAWK:=TRUE;\nX:C;"},
      // An empty box and no line: nothing to write (a cleared editor stays
      // empty); an empty box over a line empties its value.
      {__LINE__, kName, "", "", ""},
      {__LINE__, kName, "TECHNAME:=OLD;", "", "TECHNAME:=;"},
      // A ";" typed into the box would split the statement.
      {__LINE__, kName, "X:C;", "a;b", "X:C;\nTECHNAME:=AB;"},
      {__LINE__, kTitle, "TECHNAME:=A;\nX:C;", "均线 ma", "TECHNAME:=A;\nX:C;\nTECHTITLE:=均线 MA;"},
      {__LINE__, kTitle, "TECHTITLE:=XYZ;", "xyz", "TECHTITLE:=XYZ;"},
      {__LINE__, kDrawkOn, "X:C;", "", "X:C;\nDRAWK:=TRUE;"},
      {__LINE__, kDrawkOff, "X:C;", "", "X:C;\nDRAWK:=FALSE;"},
      {__LINE__, kDrawkOn, "DRAWK:=FALSE;\nX:C;", "", "DRAWK:=TRUE;\nX:C;"},
      {__LINE__, kDrawkOff, "drawk:=true;\nX:C;", "", "DRAWK:=FALSE;\nX:C;"},
      {__LINE__, kDrawkOn, "drawk:=true;\nX:C;", "", "drawk:=true;\nX:C;"},
      {__LINE__, kDrawkOff, "DRAWK:=FALSE;", "", "DRAWK:=FALSE;"},
  };
  for (const Row& r : rows) {
    TRACE_ROW(r);
    auto sync = [&](const std::string& text) {
      switch (r.box) {
        case kName: return SyncNameLine(text, r.boxText);
        case kTitle: return SyncTitleLine(text, r.boxText);
        case kDrawkOn: return SyncDrawkLine(text, true);
        case kDrawkOff: return SyncDrawkLine(text, false);
      }
      return std::string();
    };
    const std::string got = sync(r.text);
    EXPECT_EQ(got, r.want);
    // The editor syncs on every change of a box; a second sync must find
    // the line saying so already.
    EXPECT_EQ(sync(got), got);
  }
}

TEST(EditorHeader, WrittenLinesReadBackAndTranslate) {
  std::string text = "X:C;";
  text = SyncNameLine(text, "abc");
  text = SyncTitleLine(text, "xyz");
  text = SyncDrawkLine(text, true);
  const FormulaHeader h = ReadHeader(text);
  EXPECT_EQ(h.name, "ABC");
  EXPECT_EQ(h.title, "XYZ");
  EXPECT_TRUE(h.drawk);
  TGS gs;
  std::vector<std::string> steps;
  ASSERT_TRUE(gs.Translate(text, &steps)) << gs.FErrorString;
  EXPECT_EQ(steps, (std::vector<std::string>{"X:C", "TECHNAME:=ABC", "TECHTITLE:=XYZ", "DRAWK:=TRUE"}));
}

TEST(EditorConvert, TurnsOperatorStepsBackIntoExpressions) {
  struct Row {
    int line;
    std::string text, want;
  };
  const std::vector<Row> rows = {
      {__LINE__, "BIAO(A,B|C&D)X", "AB or C and DX;"},
      {__LINE__, "DIF:BIAO(@P_7_6,-,@P_7_7)", "DIF:@P_7_6-@P_7_7;"},
      // Only the part up to the first ")" is converted; attributes stay.
      {__LINE__, "MACD:BIAO(@P_9_10,*,2),COLORSTICK", "MACD:@P_9_10*2,COLORSTICK;"},
      {__LINE__, "@L_5_6:=BIAO(C,>,O);", "@L_5_6:=C>O;"},
      {__LINE__, "DEA:EMA(DIF,MID)", "DEA:EMA(DIF,MID);"},
      {__LINE__, "X:=1;", "X:=1;"},
      {__LINE__, "X:=1;  ", "X:=1;  "},
      // Empty and blank lines get no ";"; the line structure stays.
      {__LINE__, "A\n\n  \nB;\n", "A;\n\n  \nB;\n"},
      {__LINE__, "", ""},
  };
  for (const Row& r : rows) {
    TRACE_ROW(r);
    EXPECT_EQ(ConvertOutput(r.text), r.want);
  }
}

TEST(EditorInserts, ParameterLineAndColour) {
  EXPECT_EQ(InputLine("n", 1, 100, 20), "N:=INPUT(1,100,20,20);");
  EXPECT_EQ(InputLine("m1", -5, 5, 0), "M1:=INPUT(-5,5,0,0);");
  EXPECT_EQ(InsertFirstLine("X:C;\nY:O;", InputLine("n", 1, 100, 20)), "N:=INPUT(1,100,20,20);\nX:C;\nY:O;");
  EXPECT_EQ(InsertFirstLine("", "N:=INPUT(1,100,20,20);"), "N:=INPUT(1,100,20,20);");

  // The formula language reads COLOR + BBGGRR, so the text for a chosen
  // colour carries blue first: pure red must come out as red on the chart.
  EXPECT_EQ(ColourText(255, 0, 0), ",COLOR0000FF");
  EXPECT_EQ(ColourText(0, 0, 255), ",COLORFF0000");
  EXPECT_EQ(ColourText(0x12, 0xAB, 0x05), ",COLOR05AB12");

  EXPECT_EQ(CaretText(3, 14), "3行,14列");
}

TEST(EditorNotes, ReadAndSaved) {
  const std::string text =
      "TECHNAME:=K;\r\n"
      "*  first note  \r\n"
      "X:C;\r\n"
      "  *second\r\n"
      "*\r\n"
      "Y:O;";
  // Trimmed, at least two characters, without the "*".
  EXPECT_EQ(UsageNotes(text), "  first note\nsecond");
  EXPECT_EQ(UsageNotes("X:C;"), "");

  // Old notes out, other lines in order (the lone "*" is no note), the new
  // notes at the end, each trimmed with its "*", empty lines dropped.
  EXPECT_EQ(WithUsageNotes(text, "  new one \n\n two\n"),
            "TECHNAME:=K;\nX:C;\n*\nY:O;\n*new one\n*two");
  EXPECT_EQ(WithUsageNotes(text, ""), "TECHNAME:=K;\nX:C;\n*\nY:O;");
  EXPECT_EQ(UsageNotes(WithUsageNotes(text, "a\nb")), "a\nb");
}

TEST(EditorNotes, SavedNotesNeverJoinTheLastStatement) {
  // The translator reads "X:C" + line break + "*NOTE" as one statement
  // "X:C*NOTE"; the saved text must still translate to what it did.
  struct Row {
    int line;
    std::string text, want;
  };
  const std::vector<Row> rows = {
      {__LINE__, "A:=1;\nX:C", "A:=1;\nX:C;\n*note"},
      {__LINE__, "A:=1;\nX:C  \n\n", "A:=1;\nX:C;\n\n*note\n"},
      // A comment at the end of the line: the ";" on a line of its own.
      {__LINE__, "X:C // close", "X:C // close\n;\n*note"},
      {__LINE__, "X:C;", "X:C;\n*note"},
      {__LINE__, "X:C; {done}", "X:C; {done}\n*note"},
      {__LINE__, "", "*note"},
  };
  for (const Row& r : rows) {
    TRACE_ROW(r);
    const std::string saved = WithUsageNotes(r.text, "note");
    EXPECT_EQ(saved, r.want);
    TGS before, after;
    std::vector<std::string> want, got;
    ASSERT_TRUE(before.Translate(r.text, &want));
    ASSERT_TRUE(after.Translate(saved, &got)) << after.FErrorString;
    EXPECT_EQ(got, want);
  }
}

TEST(EditorParams, RewritesTheParameterLine) {
  struct Row {
    int line;
    std::string text, name;
    int value;
    std::string want;
  };
  const std::string two = "N:=INPUT(1,100,20,20);\nN2:=INPUT(1,100,20,5);\nX:MA(C,N);";
  const std::vector<Row> rows = {
      {__LINE__, two, "n", 21, "N:=INPUT(1,100,20,21);\nN2:=INPUT(1,100,20,5);\nX:MA(C,N);"},
      // "N:=" is no prefix of "N2:=": the other parameter's line is found.
      {__LINE__, two, "N2", 7, "N:=INPUT(1,100,20,20);\nN2:=INPUT(1,100,20,7);\nX:MA(C,N);"},
      // Case and leading blanks of the line do not matter.
      {__LINE__, "  n:=input(1,100,20,20);\r\nX:C;", "N", 30, "N:=INPUT(1,100,20,30);\nX:C;"},
      // The description and the statements after it on the line stay.
      {__LINE__, "N:=INPUT(1,100,20,20,'Param日快线'); M:=INPUT(2,200,26,26);", "n", 13,
       "N:=INPUT(1,100,20,13,'Param日快线'); M:=INPUT(2,200,26,26);"},
      // Not an INPUT line: the statement is written as one.
      {__LINE__, "N:=5;\nX:C;", "N", 6, "N:=INPUT(1,100,20,6);\nX:C;"},
      // No line starts so: the same bytes back.
      {__LINE__, "X:MA(C,N);\r\n", "N", 6, "X:MA(C,N);\r\n"},
      {__LINE__, "N2:=INPUT(1,100,5,5);", "N", 6, "N2:=INPUT(1,100,5,5);"},
  };
  for (const Row& r : rows) {
    TRACE_ROW(r);
    EXPECT_EQ(ReplaceParamLine(r.text, r.name, 1, 100, 20, r.value), r.want);
  }
  // A description holding "," and ")" is one argument.
  EXPECT_EQ(ReplaceParamLine("SHORT:=INPUT(2,200,12,12,'a,b)');", "SHORT", 2, 200, 12, 15),
            "SHORT:=INPUT(2,200,12,15,'a,b)');");
}

TEST(EditorParams, RewrittenFormulaRunsWithTheNewValue) {
  TGS gs;
  const double close[] = {1, 2, 3, 4, 5};
  const double date[] = {20240101, 20240102, 20240103, 20240104, 20240105};
  gs.AddAll("date", date, 5);
  gs.AddAll("close", close, 5);
  const std::string text = "N:=INPUT(1,100,2,2,'Tage');\nX:MA(C,N);";
  ASSERT_TRUE(gs.SetProgText(text, "")) << gs.FErrorString;
  EXPECT_DOUBLE_EQ(gs.check("x")->value[4], 4.5);
  ASSERT_TRUE(gs.SetProgText(ReplaceParamLine(text, "N", 1, 100, 2, 3), "")) << gs.FErrorString;
  EXPECT_DOUBLE_EQ(gs.check("x")->value[4], 4.0);
  EXPECT_EQ(gs.ParamStr[0].val1, 3);
  EXPECT_EQ(gs.ParamStr[0].def1, 2);
}

}  // namespace
}  // namespace tessaly
