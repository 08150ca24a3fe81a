// Winbase.dat from a readable instrument list: what the reader gets back,
// the shipped sample list in the code lookup, and the lines refused.
#include "session/codetablecsv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "market/datafileindex.h"
#include "session/codetable.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Names are stored as GB18030 (see the GB18030 test below) yet compared here against UTF-8
// literals, so RecordText gives stored text back as UTF-8; the slashes keep the six fields apart
// in a failure message.
std::string Describe(const TStockinfo& r) {
  return RecordText(r.GP.code) + "/" + RecordText(r.GP.Name) + "/" + RecordText(r.key) + "/" +
         std::to_string(r.FMARK) + "/" + std::to_string(r.FTYPE) + "/" + std::to_string(r.NCode);
}

TEST(CodeTableCsv, RoundTripsThroughTheReaderWithDefaultsAndCutNames) {
  TempDir dir;
  const auto csv = dir.write("codes.csv",
                             "\xEF\xBB\xBF# comment line\r\n"
                             "600000 , 浦发银行 ,pfyh\r\n"
                             "\r\n"
                             "000001,平安银行\r\n"
                             "IFL8,沪深300指数期货主连,,,6\r\n"
                             "399001,深证成指,SZCZ,0,2\r\n"
                             "000001,上证指数,SZZS,1,2\r\n");  // same code, other market
  std::vector<std::string> notes;
  std::string error;
  // The trimmed spaces, the upper-cased key and the filled defaults produce no note; only the
  // shortened name does.
  ASSERT_TRUE(BuildCodeTable(csv, dir.path() / "Winbase.dat", &notes, &error)) << error;
  // The name is cut before the character that would pass 8 bytes, never
  // inside it: "沪深300" is 7 bytes, "指" would make 9.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("line 5: the name is cut to 8 bytes: 沪深300"), std::string::npos) << notes[0];

  CodeTable t;
  ASSERT_TRUE(LoadCodeTable(dir.path() / "Winbase.dat", &t, &error)) << error;
  std::vector<std::string> got;
  for (const TStockinfo& r : t.records) got.push_back(Describe(r));
  // Traced: "pfyh" comes back as PFYH, "000001" with no key gets "0000" from the start of its
  // code, and no market gives 1 for 600000, 0 for 000001 and 2 for IFL8; NCode counts records 1 to
  // 5 in file order, skipping blank and comment lines.
  const std::vector<std::string> want = {
      "600000/浦发银行/PFYH/1/1/1", "000001/平安银行/0000/0/0/2", "IFL8/沪深300/IFL8/2/6/3",
      "399001/深证成指/SZCZ/0/2/4", "000001/上证指数/SZZS/1/2/5",
  };
  EXPECT_EQ(got, want);
  // IFL8, of type 6, stays in the lookup while both type-2 rows drop out.
  ASSERT_EQ(t.lookup.size(), 3u);  // the indexes (type 2) are not listed
  EXPECT_EQ(t.lookup[2].code, "IFL8");
}

TEST(CodeTableCsv, Gb18030ListReadsLikeUtf8) {
  std::vector<TStockinfo> fromUtf8, fromGb;
  const std::string text = "000151,中成股份,ZCGF\n";
  // Null notes and error pointers are accepted when the caller wants neither.
  ASSERT_TRUE(ParseCodeCsv(text, &fromUtf8, nullptr, nullptr));
  // The same line in GB18030 parses to the same record as its UTF-8 form, so either encoding of a
  // list is accepted.
  ASSERT_TRUE(ParseCodeCsv(Utf8ToGb18030(text), &fromGb, nullptr, nullptr));
  ASSERT_EQ(fromGb.size(), 1u);
  EXPECT_EQ(Describe(fromGb[0]), Describe(fromUtf8[0]));
  EXPECT_EQ(fromGb[0].GP.Name, Utf8ToGb18030("中成股份"));  // stored as GB18030, as the reader expects
}

// The list the build turns into a new program folder's Winbase.dat: with
// the sample quote files, typing "0" lists the sample stocks by name.
TEST(CodeTableCsv, ShippedSampleListFeedsTheCodeLookup) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(BuildCodeTable(fs::path(TESSALY_TEST_DATA) / "codes" / "sample.csv", dir.path() / "Winbase.dat",
                             nullptr, &error))
      << error;
  CodeTable t;
  ASSERT_TRUE(LoadCodeTable(dir.path() / "Winbase.dat", &t, &error)) << error;
  RecordingPrompter prompter;
  const DataFileIndex files = BuildDataFileIndex(fs::path(TESSALY_TEST_DATA) / "sample", &prompter);
  // Only codes beginning with the typed "0" are listed, each as code=name=number; 999999 is left
  // out here but is still found by FindStockInfo below.
  EXPECT_EQ(ListCodeItems(t, "0", files, false),
            (std::vector<std::string>{"000001=平安银行=4", "000151=中成股份=4"}));
  EXPECT_EQ(ListCodeItems(t, "IF", files, true), (std::vector<std::string>{"HSZL=沪深主连=4"}));
  ASSERT_NE(FindStockInfo(t, "999999"), nullptr);
  EXPECT_EQ(RecordText(FindStockInfo(t, "999999")->GP.Name), "上证指数");
}

// Each row records its own source line so SCOPED_TRACE points a failure at the row that broke; the
// code rule also refuses "../x", so a code cannot carry path separators.
TEST(CodeTableCsv, RefusesBadLinesWithTheirNumberAndKeepsTheOldTable) {
  const struct {
    int line;
    std::string text;
    std::string error;
  } rows[] = {
      {__LINE__, "000001,平安银行\nbad\n", "line 2: expected code,name[,search key[,market[,type]]], found 1 field"},
      {__LINE__, "000001,a,b,0,0,x\n", "line 1: expected code,name[,search key[,market[,type]]], found 6 fields"},
      {__LINE__, "0000001,平安银行\n", "line 1: the code \"0000001\" is not 1 to 6 letters or digits"},
      {__LINE__, "../x,平安银行\n", "line 1: the code \"../x\" is not 1 to 6 letters or digits"},
      {__LINE__, ",平安银行\n", "line 1: the code \"\" is not 1 to 6 letters or digits"},
      {__LINE__, "000001, \n", "line 1: the name is empty"},
      {__LINE__, "000001,\"平安\"\n", "line 1: the name holds a quote mark (fields are not quoted)"},
      {__LINE__, "000001,平安银行,PAYHX\n", "line 1: the search key \"PAYHX\" is not 1 to 4 letters or digits"},
      {__LINE__, "000001,平安银行,,256\n", "line 1: the market \"256\" is not a whole number from 0 to 255"},
      {__LINE__, "000001,平安银行,,0,-1\n", "line 1: the type \"-1\" is not a whole number from 0 to 255"},
      {__LINE__, "000001,平安银行,,1x\n", "line 1: the market \"1x\" is not a whole number from 0 to 255"},
      {__LINE__, "# c\n000001,平安银行\n000001,平安,,0\n", "line 3: the code 000001 (market 0) is already on line 2"},
      {__LINE__, "# only a comment\n\n", "no instruments"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line);
    TempDir dir;
    // Winbase.dat already holds "old" so the test can prove a refused list leaves the previous
    // table byte for byte.
    const auto out = dir.write("Winbase.dat", "old");
    const auto csv = dir.write("codes.csv", r.text);
    std::string error, kept;
    EXPECT_FALSE(BuildCodeTable(csv, out, nullptr, &error));
    EXPECT_EQ(error, csv.string() + " " + r.error);
    ASSERT_TRUE(ReadWholeFile(out, &kept));
    EXPECT_EQ(kept, "old");
  }
}

TEST(CodeTableCsv, BoundsTheListBeforeReadingIt) {
  std::vector<TStockinfo> out;
  std::string error;
  // The size bound is checked before any line is read: a file of only newlines is refused for its
  // size, not for holding no instruments.
  EXPECT_FALSE(ParseCodeCsv(std::string(kMaxCodeCsvBytes + 1, '\n'), &out, nullptr, &error));
  EXPECT_EQ(error, "larger than 16 MiB");

  std::string many;
  // The loop runs kMaxCodeRecords + 1 times; 100000 + i keeps every code six digits and distinct,
  // so the only fault is the count.
  for (size_t i = 0; i <= kMaxCodeRecords; ++i) many += std::to_string(100000 + i) + ",n\n";
  EXPECT_FALSE(ParseCodeCsv(many, &out, nullptr, &error));
  EXPECT_EQ(error, "line 63962: more than 63961 instruments");
  // A refusal leaves the output empty rather than holding the records read before the limit.
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace tessaly
