// The help topics of the formula editor: the shipped text (names, order,
// parts, examples that run) checked against the registry, and the lookup.
#include "formula/helptopics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/textcodec.h"
#include "formula/funclist.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"

namespace tessaly {
namespace {

// The topics the editor offers, in the order the file must keep.
const std::vector<std::string> kTopicNames = {
    "INPUT",      "MOD",           "PARTLINE",       "BTX",      "HIGH",     "H",        "LOW",
    "L",          "CLOSE",         "C",              "VOL",      "V",        "OPEN",     "O",
    "ADVANCE",    "DECLINE",       "AMOUNT",         "ASKPRICE", "ASKVOL",   "BIDPRICE", "BIDVOL",
    "BUYVOL",     "SELLVOL",       "ISBUYORDER",     "ISSELLORDER", "SGN",   "REVRRSE",  "DATE",
    "TIME",       "YEAR",          "MONTH",          "WEEK",     "DAY",      "HOUR",     "MINUTE",
    "FROMOPEN",   "DRAWNULL",      "BACKSET",        "BARSCOUNT", "CURRBARSCOUNT", "TOTALBARSCOUNT",
    "BARSLAST",   "BARSSINCE",     "COUNT",          "HHV",      "HHVBARS",  "LLV",      "LLVBARS",
    "REVERSE",    "REF",           "REFDATE",        "SUM",      "FILTER",   "SUMBARS",  "SMA",
    "MA",         "DMA",           "EMA",            "MEMA",     "EXPMEMA",  "RANGE",    "CONST",
    "CROSS",      "LONGCROSS",     "UPNDAY",         "DOWNNDAY", "NDAY",     "EXIST",    "EVERY",
    "LAST",       "NOT",           "IF",             "IFF",      "IFN",      "MAX",      "MIN",
    "ACOS",       "ASIN",          "ATAN",           "COS",      "SIN",      "TAN",      "EXP",
    "LN",         "LOG",           "SQRT",           "ABS",
};

// Topic names that name nothing in this system's formulas (no registered
// word, no series): their topics say what the name is for elsewhere and
// how to do without it, and their examples are prose.
const std::set<std::string> kNotInThisSystem = {
    "ASKPRICE", "ASKVOL", "BIDPRICE", "BIDVOL", "BUYVOL", "SELLVOL",
    "ISBUYORDER", "ISSELLORDER", "REVRRSE", "IFF", "IFN",
};

// Built-ins registered with a handler that have no help topic, sorted. A
// new built-in fails the registry test until it gets a topic or a row here.
const std::vector<std::string> kBuiltinsWithoutTopic = {
    "AVEDEV",   "BARSLASTCOUNT", "BARSNEXT",    "BARSSINCEN",   "BARSTATUS",  "BETWEEN",     "BIAO",
    "CEILING",  "CON2STR",       "COST",        "DEVSQ",        "DRAWBAND",   "DRAWBMP",     "DRAWGBK",
    "DRAWICON", "DRAWKLINE",     "DRAWLINE",    "DRAWNUMBER",   "DRAWNUMBER_FIX", "DRAWRECTREL", "DRAWTEXT",
    "DRAWTEXT_FIX", "DYNAINFO",  "EXPMA",       "FILTERX",      "FINANCE",    "FINDHIGH",    "FINDHIGHBARS",
    "FINDLOW",  "FINDLOWBARS",   "FINDSTR",     "FLOOR",        "FORCAST",    "FORECAST",    "HOD",
    "INTPART",  "ISLASTBAR",     "LFS",         "LOD",          "LOWRANGE",   "PEAK",        "PEAKBARS",
    "PLOYLINE", "POW",           "REFX",        "RGB",          "ROUND",      "SAR",         "SARTURN",
    "SETCODE",  "SLOPE",         "STD",         "STDP",         "STICKBAR",   "STICKLINE",   "STRCAT",
    "STRCMP",   "TFILT",         "TOPRANGE",    "TROUGH",       "TROUGHBARS", "TWR",         "VALUEWHEN",
    "VAR",      "VARP",          "WINNER",      "WMA",          "XMA",        "ZIG",
};

std::string ReadHelpFile() {
  std::ifstream in(std::string(TESSALY_TEST_DATA) + "/formula/help.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The file's blocks between empty lines, each line trimmed: what the lookup
// of the block's own name has to give back.
std::vector<std::string> Blocks(const std::string& text) {
  std::vector<std::string> blocks;
  std::string block;
  for (const std::string& raw : Lines(text)) {
    const std::string line = Trim(raw);
    if (line.empty()) {
      if (!block.empty()) blocks.push_back(block);
      block.clear();
    } else {
      block += (block.empty() ? "" : "\n") + line;
    }
  }
  if (!block.empty()) blocks.push_back(block);
  return blocks;
}

// The example formula of a topic: from its first "例如:" line on, each line
// without that word, joined (a longer example continues on the next lines).
std::string ExampleOf(const std::string& topic) {
  std::string example;
  bool in = false;
  for (const std::string& line : Lines(topic)) {
    const bool starts = line.rfind("例如:", 0) == 0;
    if (!in && !starts) continue;
    in = true;
    example += (starts ? line.substr(std::string("例如:").size()) : line) + "\n";
  }
  return example;
}

// The editor's test bars (26 March to 2 April 2013), with the advancing and
// declining counts the chart feeds beside them.
void FeedSampleBars(TGS& gs) {
  testing::Bars b;
  b.date = {20130326, 20130327, 20130328, 20130329, 20130401, 20130402};
  b.time = {930, 930, 930, 930, 930, 930};
  b.open = {22.59, 22.17, 21.0, 20.02, 20.2, 20.38};
  b.high = {22.59, 22.67, 21.0, 20.37, 20.6, 20.9};
  b.low = {22.08, 21.92, 19.94, 19.64, 20.1, 20.19};
  b.close = {22.14, 22.15, 20.02, 20.12, 20.39, 20.44};
  b.vol = {55977300, 38599693, 117504326, 56984842, 38554183, 46305400};
  b.amount = {1248606080, 859815744, 2385878272, 1139477760, 786200256, 952838144};
  testing::Feed(gs, b);
  const double advance[] = {600, 420, 150, 380, 700, 520}, decline[] = {300, 500, 800, 510, 190, 400};
  gs.AddAll("advance", advance, 6);
  gs.AddAll("decline", decline, 6);
}

// The shipped text, read once.
const std::string& text() {
  static const std::string help = ReadHelpFile();
  return help;
}

TEST(HelpFile, HoldsTheTopicsInOrder) {
  ASSERT_FALSE(text().empty()) << "data/formula/help.txt not found under " << TESSALY_TEST_DATA;
  const std::vector<std::string> names = HelpTopicNames(text());
  const auto [got, want] = std::mismatch(names.begin(), names.end(), kTopicNames.begin(), kTopicNames.end());
  EXPECT_TRUE(got == names.end() && want == kTopicNames.end())
      << "topic " << (got - names.begin()) << " is " << (got == names.end() ? "missing" : *got) << ", expected "
      << (want == kTopicNames.end() ? "no more topics" : *want);
}

// Each name finds its own block (so no line of another topic starts with
// the name and a blank), and the block has its header, usage and example.
TEST(HelpFile, EachNameFindsItsOwnCompleteTopic) {
  const std::vector<std::string> blocks = Blocks(text());
  ASSERT_EQ(blocks.size(), kTopicNames.size());
  for (size_t i = 0; i < kTopicNames.size(); ++i) {
    const std::string& name = kTopicNames[i];
    SCOPED_TRACE(name);
    const std::string topic = HelpTopic(text(), name);
    EXPECT_EQ(topic, blocks[i]);
    const std::vector<std::string> lines = Lines(topic);
    ASSERT_GE(lines.size(), 4u);
    ASSERT_TRUE(lines[0].rfind(name + " ", 0) == 0) << lines[0];
    EXPECT_FALSE(Trim(lines[0].substr(name.size())).empty()) << "header without a title";
    auto has = [&](const char* word) {
      return std::any_of(lines.begin() + 1, lines.end(), [&](const std::string& l) { return l.rfind(word, 0) == 0; });
    };
    EXPECT_TRUE(has("用法:")) << "no usage line";
    EXPECT_TRUE(has("例如:")) << "no example line";
  }
}

// Every topic name is a word or series of the language unless it is listed
// as unknown here, and the other way round.
TEST(HelpFile, TopicNamesAreKnownExactlyUnlessListed) {
  TGS gs;
  FeedSampleBars(gs);
  for (const std::string& name : kTopicNames) {
    const bool known = gs.Funcs().Contains(name) || gs.check(name) != nullptr;
    EXPECT_EQ(known, kNotInThisSystem.count(name) == 0) << name;
  }
}

// The examples of the names this system knows are formulas that translate
// and run on the editor's test bars, and use the name they illustrate.
TEST(HelpFile, ExamplesRunOnTheTestBars) {
  for (const std::string& name : kTopicNames) {
    if (kNotInThisSystem.count(name) != 0) continue;
    SCOPED_TRACE(name);
    const std::string example = ExampleOf(HelpTopic(text(), name));
    EXPECT_NE(example.find(name), std::string::npos) << example;
    TGS gs;
    FeedSampleBars(gs);
    EXPECT_TRUE(gs.SetProgText(example, "")) << example << gs.FErrorString;
  }
}

// Every built-in with a handler either has a topic or is listed as having
// none; a listed name that gains a topic must leave the list.
TEST(HelpFile, RegistryBuiltinsWithoutTopicAreTheListedOnes) {
  const std::vector<std::string> topics = HelpTopicNames(text());
  const std::set<std::string> withTopic(topics.begin(), topics.end());
  TFunclist funcs;
  std::vector<std::string> registered;
  funcs.getfunclist(&registered);
  std::vector<std::string> without;
  for (const std::string& name : registered) {
    if (funcs.getfunc(name) != nullptr && withTopic.count(AsciiUpper(name)) == 0) without.push_back(AsciiUpper(name));
  }
  std::sort(without.begin(), without.end());
  ASSERT_TRUE(std::is_sorted(kBuiltinsWithoutTopic.begin(), kBuiltinsWithoutTopic.end()));
  std::vector<std::string> unlisted, listedWithTopic;
  std::set_difference(without.begin(), without.end(), kBuiltinsWithoutTopic.begin(), kBuiltinsWithoutTopic.end(),
                      std::back_inserter(unlisted));
  std::set_difference(kBuiltinsWithoutTopic.begin(), kBuiltinsWithoutTopic.end(), without.begin(), without.end(),
                      std::back_inserter(listedWithTopic));
  EXPECT_EQ(unlisted, std::vector<std::string>{}) << "built-ins without a help topic";
  EXPECT_EQ(listedWithTopic, std::vector<std::string>{}) << "listed, but registered with a topic or not at all";
}

TEST(HelpTopic, Lookup) {
  const std::string kText =
      "MAX 最大值\n用法: MAX(A,B)\n\n"
      "  MA 均线  \r\n用法: MA(X,N)\r\n\r\n"
      "EMA 指数平均\n说明\nC 在此行开头\n\n"
      "LAST 末尾\n用法: LAST(X,A,B)";
  struct Row {
    int line;
    std::string text, name, topic;
  };
  const Row rows[] = {
      {__LINE__, kText, "MAX", "MAX 最大值\n用法: MAX(A,B)"},
      // A prefix of another header is no match; lines are trimmed, CR too.
      {__LINE__, kText, "MA", "MA 均线\n用法: MA(X,N)"},
      // The first line starting so wins, header or not.
      {__LINE__, kText, "C", "C 在此行开头"},
      // The last topic ends with the text.
      {__LINE__, kText, "LAST", "LAST 末尾\n用法: LAST(X,A,B)"},
      {__LINE__, kText, "NOSUCH", ""},
      {__LINE__, kText, "", ""},
      {__LINE__, kText, "max", ""},  // names compare exactly
      {__LINE__, "\xEF\xBB\xBFINPUT 参数\n返回当前设定值\n", "INPUT", "INPUT 参数\n返回当前设定值"},
      {__LINE__, "", "MA", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(HelpTopic(r.text, r.name), r.topic);
  }
}

TEST(HelpTopic, StopsAfter101Lines) {
  std::string text = "LONG 很长\n";
  for (int i = 1; i <= 150; ++i) text += "第" + std::to_string(i) + "行\n";
  const std::vector<std::string> lines = Lines(HelpTopic(text, "LONG"));
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines.back(), "第100行");
}

TEST(HelpTopic, NamesAreTheFirstWordsOfTheHeaders) {
  EXPECT_EQ(HelpTopicNames("\xEF\xBB\xBF" "A 一\n甲 乙\n\n\n  B 二\r\n\r\nC\n"),
            (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(HelpTopicNames(""), std::vector<std::string>{});
}

TEST(EditorFunctionNames, EveryRegisteredNameInUpperCaseSorted) {
  TFunclist funcs;
  const std::vector<std::string> names = EditorFunctionNames(funcs);
  EXPECT_EQ(names.size(), funcs.Count());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* name : {"DRAWK", "INDEXADV", "MA", "REFX", "VALUEWHEN", "DRAWTEXT_FIX"}) {
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
  }
}

}  // namespace
}  // namespace tessaly
