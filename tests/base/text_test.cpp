// Text helpers: number reading and formatting, codecs and the file read
// rule, row keys.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/cformat.h"
#include "base/rowkey.h"
#include "base/textcodec.h"

namespace tessaly {
namespace {

TEST(ParseNumber, ReadsWhatTheProgramCallsANumber) {
  struct Row {
    int line;
    const char* text;
    bool ok;
    double value;
  };
  const Row rows[] = {
      {__LINE__, "10.50", true, 10.5},      {__LINE__, "  10.5  ", true, 10.5},
      {__LINE__, "+3", true, 3},            {__LINE__, "-0.25", true, -0.25},
      {__LINE__, ".5", true, 0.5},          {__LINE__, "5.", true, 5},
      {__LINE__, "1e3", true, 1000},        {__LINE__, "0931", true, 931},
      {__LINE__, "1e400", false, 0},     {__LINE__, "-1e309", false, 0},
      {__LINE__, "1e-400", true, 0},  {__LINE__, "", false, 0},
      {__LINE__, "  ", false, 0},           {__LINE__, "abc", false, 0},
      {__LINE__, "12abc", false, 0},        {__LINE__, "inf", false, 0},
      {__LINE__, "nan", false, 0},          {__LINE__, "0x10", false, 0},
      {__LINE__, "+-1", false, 0},          {__LINE__, "1,5", false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << r.line << ": '" << r.text << "'");
    double v = -7;
    EXPECT_EQ(ParseNumber(r.text, &v), r.ok);
    EXPECT_EQ(v, r.ok ? r.value : -7);
  }
}

TEST(CFormat, FormatsLikePrintfAndGrowsForLongTexts) {
  EXPECT_EQ(Fixed4(9027), "9027.0000");
  EXPECT_EQ(Fixed4(-0.00005), "-0.0001");
  EXPECT_EQ(CFormat("%7.3f|%-8.3f|", 1.5, 2.25), "  1.500|2.250   |");
  const std::string long_text(500, 'x');
  EXPECT_EQ(CFormat("%s%d", long_text.c_str(), 7), long_text + "7");
}

TEST(TextCodec, RoundTripsGb18030AndAppliesTheFileReadRule) {
  const std::string utf8 = "数据来源:通达信";
  const std::string gb = Utf8ToGb18030(utf8);
  EXPECT_NE(gb, utf8);
  EXPECT_FALSE(IsValidUtf8(gb));
  EXPECT_EQ(Gb18030ToUtf8(gb), utf8);

  EXPECT_EQ(DecodeAnsiFile(gb + "\r\n"), utf8 + "\r\n");
  EXPECT_EQ(DecodeAnsiFile("\xEF\xBB\xBF" + utf8), utf8);  // BOM dropped
  EXPECT_EQ(DecodeAnsiFile(utf8), utf8);
  // A byte that is neither: replaced, and the rest still decodes.
  EXPECT_EQ(DecodeAnsiFile("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

TEST(TextCodec, RejectsMalformedUtf8) {
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8"}) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    EXPECT_FALSE(IsValidUtf8(bad));
  }
  EXPECT_TRUE(IsValidUtf8("plain ascii long enough to take the fast path 0123456789"));
}

TEST(TextCodec, CaseFoldingTouchesAsciiOnly) {
  EXPECT_EQ(AsciiUpper("daydata\\平安.txt"), "DAYDATA\\平安.TXT");
  EXPECT_EQ(AsciiLower("MACD指标"), "macd指标");
  EXPECT_TRUE(AsciiIEquals("DayData", "DAYDATA"));
  EXPECT_FALSE(AsciiIEquals("DayData", "DayDat"));
}

TEST(RowKey, IsCharacters2To32OfTheBracedGuidWithoutDashes) {
  GuidBytes g{};
  for (size_t i = 0; i < g.size(); ++i) g[i] = static_cast<uint8_t>(0x10 * i + i);
  EXPECT_EQ(GuidText(g), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
  EXPECT_EQ(RowKeyOf(g), "00112233445566778899AABBCCD");

  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string k = NewRowKey();
    ASSERT_EQ(k.size(), 27u);
    ASSERT_EQ(k.find_first_not_of("0123456789ABCDEF"), std::string::npos) << k;
    seen.insert(k);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace tessaly
