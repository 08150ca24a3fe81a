// The code table Winbase.dat: reading it (and refusing what does not fit),
// the instrument search, and the code-lookup panel's list and choice.
#include "session/codetable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/binaryio.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "market/datafileindex.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::TempDir;

struct Rec {
  const char* code;
  const char* name;  // UTF-8; stored as GB18030 like the real file
  const char* key;
  uint8_t ftype;
  int64_t ncode;
  uint8_t fmark = 1;
};

std::string RecordBytes(const Rec& r) {
  TStockinfo s;
  s.GP.code = r.code;
  s.GP.Name = Utf8ToGb18030(r.name);
  s.key = r.key;
  s.FTYPE = r.ftype;
  s.NCode = r.ncode;
  s.FMARK = r.fmark;
  const auto bytes = WriteStockinfo(s);
  return std::string(bytes.begin(), bytes.end());
}

// The header (4 skipped bytes, the count) and the records, written with the
// record layout the reader uses.
std::string TableBytes(int32_t count, const std::vector<Rec>& recs) {
  BinaryWriter w;
  w.u32(0xdeadbeef);
  w.i32(count);
  std::string out(w.data().begin(), w.data().end());
  for (const Rec& r : recs) out += RecordBytes(r);
  return out;
}

// The lookup list as one text: code/name/key of each entry, in order.
std::string LookupText(const CodeTable& t) {
  std::string out;
  for (const CodeEntry& e : t.lookup) out += e.code + "/" + e.name + "/" + e.key + "\n";
  return out;
}

const std::vector<Rec> kRecords = {
    {"600000", "浦发银行", "PFYH", 1, 1600000},
    {"399001", "深证成指", "SZCZ", 2, 399001},  // an index: no lookup entry
    {"000001", "平安银行", "PAYH", 0, 1000001},
    {"601398", "工商银行", "GSYH", 1, 1601398},
    {"000166", "申万宏源", "SWHY", 0, 1000166},
    {"IFL8", "沪深主连", "HSZL", 5, 5000001},
    {"IF2312", "沪深主连", "HSZL", 6, 5000001},  // same name and NCode as IFL8
    {"T9999", "国债主连", "GZZL", 7, 7000000},   // FTYPE 7: no lookup entry
};

TEST(CodeTable, ReadsRecordsAndSortsTheLookupListByNCode) {
  TempDir home;
  const auto file = home.write("Winbase.dat", TableBytes(8, kRecords));
  CodeTable t;
  std::string error;
  ASSERT_TRUE(LoadCodeTable(file, &t, &error)) << error;
  ASSERT_EQ(t.records.size(), 8u);
  EXPECT_EQ(RecordText(t.records[7].GP.code), "T9999");
  // Equal NCodes keep their file order.
  EXPECT_EQ(LookupText(t),
            "000001/平安银行/PAYH\n000166/申万宏源/SWHY\n600000/浦发银行/PFYH\n601398/工商银行/GSYH\n"
            "IFL8/沪深主连/HSZL\nIF2312/沪深主连/HSZL\n");
  EXPECT_EQ(t.records[t.lookup[0].record].NCode, 1000001);
}

TEST(CodeTable, MissingFileIsAnEmptyTableAndNoError) {
  TempDir home;
  CodeTable t;
  t.records.resize(1);
  std::string error;
  EXPECT_TRUE(LoadCodeTable(home.path() / "Winbase.dat", &t, &error));
  EXPECT_TRUE(t.records.empty());
  EXPECT_TRUE(t.lookup.empty());
  EXPECT_EQ(FindStockInfo(t, "600000"), nullptr);
}

TEST(CodeTable, CountsBeyondTheFileAreClampedToItsWholeRecords) {
  const std::string two = TableBytes(2, {kRecords[0], kRecords[2]});
  struct Row {
    int line;
    std::string bytes;
    bool ok;
    size_t records;  // when ok
  };
  const Row rows[] = {
      {__LINE__, TableBytes(3, {kRecords[0], kRecords[2]}), true, 2},  // counts one more than it holds
      {__LINE__, TableBytes(0x7fffffff, {kRecords[0]}), true, 1},     // a count no file holds
      {__LINE__, TableBytes(-1, {kRecords[0]}), false, 0},
      {__LINE__, two.substr(0, two.size() - 1), true, 1},  // the last record cut
      {__LINE__, two.substr(0, 7), false, 0},               // the header cut
      {__LINE__, "", false, 0},
      {__LINE__, TableBytes(0, {}), true, 0},
      {__LINE__, two + "trailing", true, 2},
      {__LINE__, TableBytes(1, {kRecords[0], kRecords[2]}), true, 1},  // records past the count unused
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    TempDir home;
    const auto file = home.write("Winbase.dat", r.bytes);
    CodeTable t;
    std::string error;
    EXPECT_EQ(LoadCodeTable(file, &t, &error), r.ok) << error;
    EXPECT_EQ(t.records.size(), r.records);
    EXPECT_EQ(t.lookup.size(), r.records);
    if (!r.ok) {
      EXPECT_NE(error.find("Winbase.dat"), std::string::npos) << error;
    }
  }
}

TEST(CodeTable, UsesAtMost63961Records) {
  TempDir home;
  // One record more than is used, as zero bytes of a sparse file.
  const auto file = home.write("Winbase.dat", TableBytes(static_cast<int32_t>(kMaxCodeRecords + 1), {}));
  std::filesystem::resize_file(file, 8 + (kMaxCodeRecords + 1) * TStockinfo::kSize);
  CodeTable t;
  std::string error;
  ASSERT_TRUE(LoadCodeTable(file, &t, &error)) << error;
  EXPECT_EQ(t.records.size(), 63961u);
}

TEST(CodeTable, FindStockInfoTakesTheFirstRecordOfTheCodeBelowMark5) {
  TempDir home;
  std::vector<Rec> recs = {{"600000", "浦发银行", "PFYH", 1, 1, 5},  // FMARK 5: not an instrument record
                           {"600000", "浦发转债", "PFZZ", 1, 2, 4},
                           {"600000", "浦发三号", "PFSH", 1, 3, 1}};
  const auto file = home.write("Winbase.dat", TableBytes(3, recs));
  CodeTable t;
  ASSERT_TRUE(LoadCodeTable(file, &t, nullptr));
  const TStockinfo* found = FindStockInfo(t, " 600000 ");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(RecordText(found->GP.Name), "浦发转债");
  EXPECT_EQ(FindStockInfo(t, "60000"), nullptr);
  EXPECT_EQ(FindStockInfo(t, ""), nullptr);
}

class CodeLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // 601398 has no data file; IF2312 has only a daily one.
    for (const char* f : {"DayData/600000.TXT", "DayData/000001.txt", "DayData/000166.TXT", "DayData/IF2312.TXT",
                          "MinData/IFL8.TXT", "MinData/600000.TXT"})
      home_.write(f, "");
    home_.write("Winbase.dat", TableBytes(static_cast<int32_t>(kRecords.size()), kRecords));
    ASSERT_TRUE(LoadCodeTable(home_.path() / "Winbase.dat", &table_, nullptr));
    RecordingPrompter p;
    files_ = BuildDataFileIndex(home_.path(), &p);
  }

  TempDir home_;
  CodeTable table_;
  DataFileIndex files_;
};

TEST_F(CodeLookup, ListsByCodeOrSearchKeyWhereADataFileExists) {
  struct Row {
    int line;
    const char* typed;
    bool minuteBase;
    std::vector<std::string> items;
  };
  const Row rows[] = {
      // A digit: the code contains it anywhere; items name the code.
      {__LINE__, "6", false, {"000166=申万宏源=4", "600000=浦发银行=4"}},
      {__LINE__, "6", true, {"600000=浦发银行=4"}},
      {__LINE__, "00", false, {"000001=平安银行=4", "000166=申万宏源=4", "600000=浦发银行=4"}},
      // A letter, upper-cased: the search key starts with it, or the code
      // contains it; items name the key.
      {__LINE__, "p", false, {"PAYH=平安银行=4", "PFYH=浦发银行=4"}},
      {__LINE__, "Y", false, {}},  // inside a key is not enough
      {__LINE__, "if", false, {"HSZL=沪深主连=4"}},
      {__LINE__, "hs", true, {"HSZL=沪深主连=4"}},
      {__LINE__, "GSYH", false, {}},  // no data file for 601398
      {__LINE__, "", false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(ListCodeItems(table_, r.typed, files_, r.minuteBase), r.items);
  }
}

TEST_F(CodeLookup, ChoosingAnItemTakesItsOwnInstrumentEvenWhenNamesAreShared) {
  struct Row {
    int line;
    const char* item;
    bool ok;
    const char* code;
  };
  const Row rows[] = {
      {__LINE__, "600000=浦发银行=4", true, "600000"},
      {__LINE__, "PAYH=平安银行=4", true, "000001"},
      // IFL8 and IF2312 share their name: the first part tells them apart.
      {__LINE__, "IF2312=沪深主连=4", true, "IF2312"},
      {__LINE__, "IFL8=沪深主连=4", true, "IFL8"},
      {__LINE__, "HSZL=沪深主连=4", true, "IFL8"},  // by key: the first of the name
      {__LINE__, "999999=浦发银行=4", true, "600000"},  // no such first part: the name decides
      {__LINE__, "600000=浦发银行=3", false, ""},
      {__LINE__, "600000=浦发银行", false, ""},
      {__LINE__, "600000=无此名称=4", false, ""},  // not the last record: nothing
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    std::string code;
    EXPECT_EQ(ChooseCodeItem(table_, r.item, &code), r.ok);
    EXPECT_EQ(code, r.code);
  }
}

}  // namespace
}  // namespace tessaly
