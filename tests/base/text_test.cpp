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

// Surrounding spaces, a sign, a bare leading or trailing dot and an exponent are accepted. Leading
// zeros read as decimal, so 0931 gives 931. Overflow to infinity fails while underflow gives 0.
// Text after the number, inf, nan, hex, a double sign and a comma all fail.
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
    // v starts at -7 so each row proves that a failed parse leaves the output alone and a success
    // overwrites it.
    double v = -7;
    EXPECT_EQ(ParseNumber(r.text, &v), r.ok);
    EXPECT_EQ(v, r.ok ? r.value : -7);
  }
}

// Fixed4 gives four decimals, so -0.00005 comes out as -0.0001. CFormat honours width and left
// alignment like printf.
TEST(CFormat, FormatsLikePrintfAndGrowsForLongTexts) {
  EXPECT_EQ(Fixed4(9027), "9027.0000");
  EXPECT_EQ(Fixed4(-0.00005), "-0.0001");
  EXPECT_EQ(CFormat("%7.3f|%-8.3f|", 1.5, 2.25), "  1.500|2.250   |");
  const std::string long_text(500, 'x');
  // The 500-character argument checks that the output is not cut at some fixed buffer size.
  EXPECT_EQ(CFormat("%s%d", long_text.c_str(), 7), long_text + "7");
}

TEST(TextCodec, RoundTripsGb18030AndAppliesTheFileReadRule) {
  const std::string utf8 = "数据来源:通达信";
  // The GB18030 bytes must differ from the UTF-8 and be invalid as UTF-8; that is what lets the
  // read rule below tell the two encodings apart.
  const std::string gb = Utf8ToGb18030(utf8);
  EXPECT_NE(gb, utf8);
  EXPECT_FALSE(IsValidUtf8(gb));
  EXPECT_EQ(Gb18030ToUtf8(gb), utf8);

  // DecodeAnsiFile turns GB18030 into UTF-8 and keeps the line ending. Text that is already valid
  // UTF-8 passes through unchanged.
  EXPECT_EQ(DecodeAnsiFile(gb + "\r\n"), utf8 + "\r\n");
  EXPECT_EQ(DecodeAnsiFile("\xEF\xBB\xBF" + utf8), utf8);  // BOM dropped
  EXPECT_EQ(DecodeAnsiFile(utf8), utf8);
  // A byte that is neither: replaced, and the rest still decodes.
  EXPECT_EQ(DecodeAnsiFile("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

// Files saved as UTF-16 are told by their byte-order mark or, without one,
// by a zero byte in every second place; the read rule decodes them.
TEST(TextCodec, ReadRuleTellsUtf16) {
  // bom holds the length of the byte-order mark that SniffUtf16 should report: 2 when present, 0
  // when absent.
  struct Row {
    int line;
    std::string bytes;
    Utf16Form form;
    size_t bom;
    std::string text;  // DecodeAnsiFile
  };
  // The explicit length of 16 is needed because the literal holds zero bytes, which would end it
  // early as a plain C string. In le each unit has its zero byte second; in be it comes first.
  const std::string le("2\0" "0\0" "2\0" "3\0" ",\0" "\x70\x65" "\r\0\n\0", 16);  // "2023,数\r\n"
  const std::string be("\0" "2\0" "0\0" "2\0" "3\0" ",\x65\x70" "\0\r\0\n", 16);
  const Row rows[] = {
      {__LINE__, "\xFF\xFE" + le, Utf16Form::kLittleEndian, 2, "2023,数\r\n"},
      {__LINE__, "\xFE\xFF" + be, Utf16Form::kBigEndian, 2, "2023,数\r\n"},
      {__LINE__, le, Utf16Form::kLittleEndian, 0, "2023,数\r\n"},
      {__LINE__, be, Utf16Form::kBigEndian, 0, "2023,数\r\n"},
      // An odd last byte is no character.
      {__LINE__, std::string("\xFF\xFE" "a\0b", 5), Utf16Form::kLittleEndian, 2, "a\xEF\xBF\xBD"},
      // Zero bytes on both sides are binary garbage, not UTF-16.
      {__LINE__, std::string("\0\0\0\0a\0\0b", 8), Utf16Form::kNone, 0, "\xEF\xBF\xBD"},
      {__LINE__, "20231117,1,2\r\n", Utf16Form::kNone, 0, "20231117,1,2\r\n"},
      {__LINE__, Utf8ToGb18030("数据来源:通达信"), Utf16Form::kNone, 0, "数据来源:通达信"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << r.line);
    // bom starts at 99 so every row proves that SniffUtf16 writes it, including a 0.
    size_t bom = 99;
    EXPECT_EQ(SniffUtf16(r.bytes, &bom), r.form);
    EXPECT_EQ(bom, r.bom);
    // Rows that are not UTF-16 only check the sniffing; their decoded text is not compared here.
    if (r.form != Utf16Form::kNone) {
      EXPECT_EQ(DecodeAnsiFile(r.bytes), r.text);
    }
  }
}

// Decoding block by block gives the same text wherever the blocks are cut,
// through a character and through a surrogate pair.
TEST(TextCodec, Utf16DecodesAcrossBlocks) {
  const std::string utf8 = "20231117,通达信 \xF0\x9F\x98\x80!";
  std::string le;
  // The parts carry explicit lengths, 18 and 14, because they hold zero bytes; le ends up 32 bytes
  // long.
  for (const std::string& part : {std::string("2\0" "0\0" "2\0" "3\0" "1\0" "1\0" "1\0" "7\0" ",\0", 18),
                                  std::string("\x1A\x90\xBE\x8F\xE1\x4F" " \0" "\x3D\xD8\x00\xDE" "!\0", 14)})
    le += part;
  // Every cut from 0 to 32 is tried, including each split inside a two-byte unit and between the
  // halves of the surrogate pair. The decoder must carry the held bytes into the next call, and
  // the true flag on the second call marks the end of input.
  for (size_t cut = 0; cut <= le.size(); ++cut) {
    SCOPED_TRACE(::testing::Message() << "cut at " << cut);
    Utf16Decoder d(Utf16Form::kLittleEndian);
    std::string out;
    d.decode(std::string_view(le).substr(0, cut), false, &out);
    d.decode(std::string_view(le).substr(cut), true, &out);
    EXPECT_EQ(out, utf8);
  }
}

TEST(TextCodec, RejectsMalformedUtf8) {
  // Each string breaks UTF-8 in a different way, and each must be rejected on its own.
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8"}) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    EXPECT_FALSE(IsValidUtf8(bad));
  }
  EXPECT_TRUE(IsValidUtf8("plain ascii long enough to take the fast path 0123456789"));
}

// Only ASCII letters change case; the bytes of multibyte UTF-8 characters are left as they are.
// AsciiIEquals also needs equal lengths.
TEST(TextCodec, CaseFoldingTouchesAsciiOnly) {
  EXPECT_EQ(AsciiUpper("daydata\\平安.txt"), "DAYDATA\\平安.TXT");
  EXPECT_EQ(AsciiLower("MACD指标"), "macd指标");
  EXPECT_TRUE(AsciiIEquals("DayData", "DAYDATA"));
  EXPECT_FALSE(AsciiIEquals("DayData", "DayDat"));
}

// RowKeyOf works on the braced text. Its characters 2 to 32 are "00112233-4455-6677-8899-AABBCCD",
// 31 characters; removing the four dashes leaves the 27 shown.
TEST(RowKey, IsCharacters2To32OfTheBracedGuidWithoutDashes) {
  GuidBytes g{};
  // Byte i is 0x11 times i, so each byte prints as a doubled hex digit and the byte order in the
  // text can be read off directly.
  for (size_t i = 0; i < g.size(); ++i) g[i] = static_cast<uint8_t>(0x10 * i + i);
  EXPECT_EQ(GuidText(g), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
  EXPECT_EQ(RowKeyOf(g), "00112233445566778899AABBCCD");

  std::set<std::string> seen;
  // A thousand new keys must each be 27 upper-case hex digits, and the set must hold all of them,
  // so no key repeats.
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
