// The built-in formula catalogue: its entries in order, titles, groups and
// the exact texts; and loading formulas from files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/base64.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "formula/formulafile.h"
#include "formula/funcstr.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"

namespace tessaly {
namespace {

// Passing -1 to GetList lists every entry, while group 2 lists only the eleven entries from BDT to
// TEST1. Those eleven are also the tail of the full list, so the order of the catalogue is checked
// along with its grouping.
TEST(Catalogue, EntriesInOrderWithGroupsAndTitles) {
  TFuncStr cat;
  ASSERT_EQ(cat.Count, 39);
  std::vector<std::string> all, advanced;
  cat.GetList(-1, &all);
  cat.GetList(2, &advanced);
  EXPECT_EQ(testing::Join(all),
            "自动测试\nMA\nVOL\nMACD\nBOLL\nRSI\nKDJ\nCCI\nDMA\nATR\nDMI\nFSL\nTRIX\nBRAR\nCR\nVR\nOBV\nASI\nEMV\n"
            "WR\nSAR\nROC\nMTM\nPSY\nMCST\nBIAS\nMIKE\nWVAD\nBDT\nDB6\nBTX\nTWR\nEXPMA\nFS\nPBX\nLB\nFSVOL\nTEST\n"
            "TEST1\n");
  EXPECT_EQ(testing::Join(advanced), "BDT\nDB6\nBTX\nTWR\nEXPMA\nFS\nPBX\nLB\nFSVOL\nTEST\nTEST1\n");

  // The lambda scans FNameList and returns the title at the same index, so the name and title
  // lists must stay aligned. It returns "?" for an absent name, which tells a missing entry apart
  // from one whose title is empty.
  auto title = [&](const std::string& name) {
    for (int i = 0; i < cat.Count; ++i) {
      if (cat.FNameList[i] == name) return cat.FTitleList[i];
    }
    return std::string("?");
  };
  EXPECT_EQ(title("MACD"), "平滑异同平均");
  EXPECT_EQ(title("KDJ"), "经典版KDJ");
  EXPECT_EQ(title("DB6"), "波段图");
  EXPECT_EQ(title("BDT"), "波段图");
  EXPECT_EQ(title("MCST"), "市场成本");  // its title line comes last
  // Entries without a title line get an empty title, not "?".
  EXPECT_EQ(title("自动测试"), "");
  EXPECT_EQ(title("TEST"), "");
  EXPECT_EQ(title("TEST1"), "");
}

TEST(Catalogue, TextsAreTheShippedLinesJoinedByCrLf) {
  TFuncStr cat;
  // The lower-case name still finds VOL. The shipped lines are joined by CRLF, with no CRLF after
  // the last statement.
  EXPECT_EQ(cat.GetStr("vol"),
            "TECHNAME:=VOL;\r\nTECHTITLE:=成交量;\r\nDRAWK:=FALSE;\r\nM1:=INPUT(2,500,5,5);\r\n"
            "M2:=INPUT(2,500,10,10);\r\nVOLUME:VOL,VOLSTICK;\r\nMAVOL1:MA(VOLUME,M1);\r\nMAVOL2:MA(VOLUME,M2);");
  // Spaces inside a shipped line are kept, including the one before the CRLF.
  EXPECT_NE(cat.GetStr("FSL").find("\r\nLC:= REF(CLOSE,1); \r\n"), std::string::npos);
  EXPECT_NE(cat.GetStr("FSL").find("TECHNAME:=分水线;"), std::string::npos);
  EXPECT_NE(cat.GetStr("LB").find("TECHNAME:=量比;"), std::string::npos);
  // An unknown name yields an empty text.
  EXPECT_EQ(cat.GetStr("MACDX"), "");

  // Usage notes: their number per formula, "#" lines in PSY and MIKE.
  const struct {
    int line;
    const char* name;
    int notes;
    char mark;
  } cases[] = {
      {__LINE__, "MA", 2, '*'},   {__LINE__, "MACD", 9, '*'}, {__LINE__, "DMI", 8, '*'},
      {__LINE__, "PSY", 3, '#'},  {__LINE__, "MIKE", 3, '#'}, {__LINE__, "EXPMA", 5, '*'},
      {__LINE__, "ATR", 0, '*'},  {__LINE__, "TEST1", 3, '*'},  // TEST1: statements switched off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.name);
    std::string text = cat.GetStr(c.name);
    int notes = 0;
    for (size_t p = 0; p < text.size();) {
      size_t e = text.find("\r\n", p);
      // A line counts as a note only if its first character is the mark; an empty line starts with
      // '\r' and never counts.
      if (text[p] == c.mark) ++notes;
      // On the last line find returns npos and p jumps to the end; otherwise p skips the two-byte
      // separator. For example, with "*a\r\nb", p goes 0, 4, 5 and one note is counted.
      p = e == std::string::npos ? text.size() : e + 2;
    }
    EXPECT_EQ(notes, c.notes);
  }
}

bool Inert(TGS&, std::string&, std::string&, TArgList&) { return true; }

TEST(Catalogue, EveryFormulaTranslatesOnceItsBuiltinsAreRegistered) {
  TGS gs;
  // Built-ins of other families that some formulas call are registered here
  // with an inert handler until they land: translation only asks whether a
  // name has one.
  for (const char* name : {"std", "avedev", "sar"}) {
    // Only names without a handler are added, so an existing built-in is never replaced by the
    // inert one.
    if (gs.Funcs().getfunc(name) == nullptr) gs.Funcs().Add(name, "", &Inert);
  }
  for (const CatalogueEntry& e : CatalogueEntries()) {
    SCOPED_TRACE(e.name);
    std::vector<std::string> steps;
    // Streaming FErrorString makes a failing entry show its own translation error.
    EXPECT_TRUE(gs.Translate(e.text, &steps)) << gs.FErrorString;
    EXPECT_FALSE(steps.empty());
  }
  // Calls, comparisons and whole operator steps shared across statements.
  std::vector<std::string> steps;
  ASSERT_TRUE(gs.Translate(*CatalogueText("TEST"), &steps));
  // MA(C,5) and MA(C,10), used by both A and B, are each computed once into an @P name.
  // Comparisons become BIAO calls with the operator as the middle argument.
  EXPECT_EQ(testing::Join(steps),
            "TECHNAME:=TEST\n"
            "@P_2_1:=MA(C,5)\n"
            "@P_2_2:=MA(C,10)\n"
            "A:=MAX(@P_2_1,@P_2_2)\n"
            "B:=MIN(@P_2_1,@P_2_2)\n"
            "绿灯行:BIAO(C,>,A),COLORGREEN\n"
            "红灯停:BIAO(C,<,B),COLORRED\n"
            "@L_6_8:=BIAO(C,<=,A);\n"
            "@L_6_9:=BIAO(C,>=,B);\n"
            "黄灯观望:BIAO(@L_6_9,&,@L_6_8),COLORYELLOW\n"
            "@T_7_10:=BIAO(C,>,A)\n"
            "STICKLINE(@T_7_10,3.3,4,2,0),COLORGREEN,LINETHICK2\n"
            "@T_8_12:=BIAO(C,<,B)\n"
            "STICKLINE(@T_8_12,3.3,4,2,0),COLORRED,LINETHICK2\n"
            "@T_9_14:=BIAO(@L_6_9,&,@L_6_8)\n"
            "STICKLINE(@T_9_14,3.3,4,2,0),COLORYELLOW,LINETHICK2\n"
            "DRAWK:=FALSE\n");
}

TEST(Catalogue, AddKeepsTheFirstEntryAndDerivesTheTitle) {
  TFuncStr cat;
  // A name already present, matched regardless of case, leaves the catalogue unchanged.
  cat.Add("ma", "other", 2);
  EXPECT_EQ(cat.Count, 39);
  // The name is stored in upper case, and the title is taken from the techtitle line and
  // upper-cased too.
  cat.Add("mine", "X:C;\r\ntechtitle:=Mine Title;\r\n", 2);
  EXPECT_EQ(cat.Count, 40);
  EXPECT_EQ(cat.FNameList.back(), "MINE");
  EXPECT_EQ(cat.FTitleList.back(), "MINE TITLE");
  // Each TFuncStr starts from the built-ins, so Add on one instance does not reach another.
  EXPECT_EQ(TFuncStr().Count, 39);  // a fresh catalogue has the built-ins only
}

class FormulaFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps directories of parallel test runs apart; TearDown removes the whole
    // directory.
    dir_ = std::filesystem::temp_directory_path() / ("tessaly_formula_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& content) {
    auto path = dir_ / name;
    // Binary mode writes CRLF and zero bytes exactly as given.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  std::filesystem::path dir_;
};

TEST_F(FormulaFile, LoadsBase64OfTheSystemCodePage) {
  TGS gs;
  testing::Feed(gs, testing::SixBars());
  // GB18030 text, encoded, broken over lines, with zero bytes at the end.
  std::string encoded = Base64Encode(Utf8ToGb18030("收盘:CLOSE;\r\n开盘:OPEN;") + std::string(2, '\0'));
  encoded.insert(8, "\r\n ");
  std::string path = Write("a.wfc", encoded);
  ASSERT_TRUE(gs.loadprogram(path, "")) << gs.FErrorString;
  EXPECT_EQ(gs.GetProgText(), "收盘:CLOSE;\r\n开盘:OPEN;");
  EXPECT_EQ(gs.FFileName, path);
  // The two unstyled output lines get white and then yellow.
  EXPECT_EQ(testing::Join(gs.LineName), "syline=收盘::colorwhite,\nsyline=开盘::coloryellow,\n");
}

TEST_F(FormulaFile, MissingFileAndTranslationErrors) {
  TGS gs;
  RecordingPrompter prompter;
  // Translation errors reach the prompter with their line number, whereas a missing file only sets
  // FErrorString.
  gs.FPrompter = &prompter;
  std::string missing = (dir_ / "none.wfc").string();
  EXPECT_FALSE(gs.loadprogram(missing, ""));
  EXPECT_EQ(gs.FErrorString, "公式文件: " + missing + " 不存在!");

  std::string bad = Write("bad.wfc", Base64Encode("X:C+;"));
  EXPECT_FALSE(gs.loadprogram(bad, ""));
  EXPECT_EQ(testing::Join(prompter.texts()), "第 1 行:运算符不配匹!\n");

  // A file far beyond any formula is refused unread, as an unusable file.
  std::string huge = Write("huge.wfc", std::string(kMaxFormulaFileBytes + 1, 'A'));
  EXPECT_FALSE(gs.loadprogram(huge, ""));
  // An oversized file gets the same message as a missing one.
  EXPECT_EQ(gs.FErrorString, "公式文件: " + huge + " 不存在!");
}

}  // namespace
}  // namespace tessaly
