// Quote files: line format, footer, bad lines, loading.
#include <gtest/gtest.h>

#include <random>

#include "base/cformat.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "market/quoteline.h"
#include "market/tstock.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::TempDir;

std::string Show(const Price& p) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%d %d %g %g %g %g %g %g #%d", p.Srq, p.Ssj, p.Spk, p.Spg, p.Spd, p.Sps,
                p.Scjl, p.Scje, p.nindex);
  return buf;
}

TEST(ParseBarLine, FieldCountDecidesTheLayout) {
  struct Row {
    int line;
    std::string text;
    bool ok;
    const char* bar;
  };
  const std::string wide(10 << 20, '9');  // a 10 MB line: one huge field
  const Row rows[] = {
      {__LINE__, "20231117,10.50,10.80,10.30,10.60,123456,1300000", true,
       "20231117 1500 10.5 10.8 10.3 10.6 123456 1.3e+06 #4"},
      {__LINE__, "20231117,0931,10.5,10.8,10.3,10.6,100,1000", true, "20231117 931 10.5 10.8 10.3 10.6 100 1000 #4"},
      {__LINE__, "20231117,931,10.5,10.8,10.3,10.6,100,1000,extra", true,
       "20231117 931 10.5 10.8 10.3 10.6 100 1000 #4"},
      // Leading spaces of a field are skipped; unreadable fields read as 0.
      {__LINE__, " 20231117,  0931, 10.5,x,10.3,,100,1e3", true, "20231117 931 10.5 0 10.3 0 100 1000 #4"},
      // The amount field of futures exports is empty.
      {__LINE__, "20231204,0931,3485,3488.2,3481.2,3485,1932,", true, "20231204 931 3485 3488.2 3481.2 3485 1932 0 #4"},
      // Stamps beyond any date read as 0; huge values stay values, but a
      // number beyond the range of double is unreadable: no infinity.
      {__LINE__, "99999999999,0931,1e308,1e400,1,1,1,1", true, "0 931 1e+308 0 1 1 1 1 #4"},
      // A stamp longer than 16 characters is cut before it is read.
      {__LINE__, "20231117.00000000009,0931,1,1,1,1,1,1", true, "20231117 931 1 1 1 1 1 1 #4"},
      {__LINE__, "", false, "0 0 0 0 0 0 0 0 #4"},
      {__LINE__, "20231117,1,2,3,4,5", false, "0 0 0 0 0 0 0 0 #4"},
      {__LINE__, "1,2,3,4,5,6,7,8,9,10", false, "0 0 0 0 0 0 0 0 #4"},
      {__LINE__, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", false, "0 0 0 0 0 0 0 0 #4"},
      {__LINE__, wide, false, "0 0 0 0 0 0 0 0 #4"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << r.line);
    bool ok = !r.ok;
    EXPECT_EQ(Show(ParseBarLine(r.text, 4, &ok)), r.bar);
    EXPECT_EQ(ok, r.ok);
  }
}

// Fields are read on a fast path; every value must be the correctly
// rounded double, the same as the general number reader gives.
TEST(ParseBarLine, FastPathValuesAreCorrectlyRounded) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 20000; ++i) {
    std::string number = std::to_string(rng() % 10000000000ULL);
    const size_t cut = rng() % (number.size() + 1);
    if (cut < number.size()) number.insert(cut, ".");
    if (rng() % 3 == 0) number = "-" + number;
    const std::string line = "20231117,0931," + number + ",1,1,1,1,1";
    double want = 0;
    ASSERT_TRUE(ParseNumber(number, &want)) << number;
    ASSERT_EQ(ParseBarLine(line, 0).Spk, want) << number;
  }
}

TEST(SplitLines, CrLfLfAndLoneCrAllEndLines) {
  struct Row {
    int line;
    std::string text;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {__LINE__, "", {}},
      {__LINE__, "a", {"a"}},
      {__LINE__, "a\r\nb\r\n", {"a", "b"}},
      {__LINE__, "a\nb", {"a", "b"}},
      {__LINE__, "a\rb\r", {"a", "b"}},
      {__LINE__, "a\r\n\r\nb", {"a", "", "b"}},
      {__LINE__, "a\n\rb", {"a", "", "b"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << r.line);
    std::vector<std::string_view> got;
    SplitLines(r.text, &got);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), r.lines);
  }
}

class QuoteFileTest : public ::testing::Test {
 protected:
  Tstock load(const std::string& bytes, int count = 300) {
    Tstock s;
    s.prompter = &prompter;
    s.fileName = dir.write("f.TXT", bytes).string();
    s.FQSCount = count;
    EXPECT_TRUE(s.sjload());
    return s;
  }
  TempDir dir;
  RecordingPrompter prompter;
};

TEST_F(QuoteFileTest, FooterOnTheLastLineOnlyIsDropped) {
  const std::string bar = "20231117,1,2,0.5,1.5,100,150\r\n";
  const std::string footer_gb = Utf8ToGb18030("数据来源:通达信");
  EXPECT_EQ(load(bar + bar + footer_gb + "\r\n").fcount, 2);
  EXPECT_EQ(load(bar + bar + "数据来源:通达信").fcount, 2);  // UTF-8 file, no final break
  EXPECT_EQ(load("\xEF\xBB\xBF" + bar + "数据来源:通达信\r\n").fcount, 1);
  // The note's encoding is judged on its own line: a GB18030 byte elsewhere
  // does not hide a UTF-8 note, nor the other way round.
  EXPECT_EQ(load(bar + Utf8ToGb18030("备注") + "\r\n" + bar + "数据来源:通达信\r\n").fcount, 3);
  EXPECT_EQ(load(bar + "备注\r\n" + bar + footer_gb + "\r\n").fcount, 3);
  // Blank lines after the note leave it the last line.
  EXPECT_EQ(load(bar + footer_gb + "\r\n\r\n  \r\n").fcount, 1);
  // Elsewhere the note is just a bad line.
  Tstock s = load(bar + footer_gb + "\r\n" + bar);
  EXPECT_EQ(s.fcount, 3);
  EXPECT_EQ(s.Fp[1].Srq, 0);
  EXPECT_EQ(s.Fp[2].Srq, 20231117);
}

// Blank lines carry no bar and take no row; a file converted to CR LF twice
// (CR CR LF) reads as the lines it had. Bad lines keep their rows.
TEST_F(QuoteFileTest, BlankLinesAreNoRows) {
  struct Row {
    int line;
    std::string text;
    std::string bars;  // Srq of each row
    std::vector<std::string> warnings;
  };
  const std::string warn = "数据格式不合法，请检查数据文件格式！当前行：";
  const Row rows[] = {
      {__LINE__, "\n\n\r\n  \t\n", "", {}},
      {__LINE__, "20231117,1,2,0.5,1.5,100,150\r\r\n20231120,1,2,0.5,1.5,100,150\r\r\n", "20231117 20231120", {}},
      {__LINE__, "\r\n20231117,1,2,0.5,1.5,100,150\n\n\n \n20231120,1,2,0.5,1.5,100,150\n\n", "20231117 20231120", {}},
      {__LINE__, "\n20231117,1,2,0.5,1.5,100,150\n\nx\n20231120,1,2,0.5,1.5,100,150\n", "20231117 0 20231120",
       {warn + "1"}},
      // The last line without a line break was cut short: its numbers are
      // not trusted.
      {__LINE__, "20231117,1,2,0.5,1.5,100,150\r\n20231120,1,2,0.5,1.5,100,15", "20231117 0", {warn + "1"}},
      {__LINE__, "20231117,1,2,0.5,1.5,100,150\r\n20231120,1,2,0.5,1.5,100,15  ", "20231117 0", {warn + "1"}},
      {__LINE__, "20231117,1,2,0.5,1.5,100,150\r20231120,1,2,0.5,1.5,100,150", "20231117 0", {warn + "1"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << r.line);
    prompter = RecordingPrompter();
    Tstock s = load(r.text);
    std::string bars;
    for (size_t i = 0; i < s.Fp.size(); ++i) {
      bars += (i ? " " : "") + std::to_string(s.Fp[i].Srq);
      EXPECT_EQ(s.Fp[i].nindex, static_cast<int>(i));
    }
    EXPECT_EQ(bars, r.bars);
    EXPECT_EQ(s.fcount, static_cast<int>(s.Fp.size()));
    EXPECT_EQ(prompter.texts(), r.warnings);
  }
}

// A file saved as UTF-16, with or without its byte-order mark, loads as
// the bars it holds, its note dropped.
TEST_F(QuoteFileTest, Utf16FilesLoadAsTheirText) {
  const std::u16string text =
      u"20231117,0931,10.5,10.8,10.3,10.6,100,1000\r\n20231117,0932,10.6,10.9,10.4,10.7,200,2000\r\n"
      u"数据来源:通达信\r\n";
  const auto bytes = [&](bool big, bool bom) {
    std::string out = bom ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char16_t c : text) {
      const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
      out += big ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
  };
  for (const bool big : {false, true}) {
    for (const bool bom : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (big ? "big" : "little") << " endian, mark " << bom);
      Tstock s = load(bytes(big, bom));
      ASSERT_EQ(s.fcount, 2);
      EXPECT_EQ(Show(s.Fp[1]), "20231117 932 10.6 10.9 10.4 10.7 200 2000 #1");
      EXPECT_TRUE(prompter.texts().empty());
    }
  }
}

TEST_F(QuoteFileTest, TheFirstBadLineOfARunIsReportedOnceAcrossFiles) {
  Tstock s;
  s.prompter = &prompter;
  s.fileName = dir.write("a.TXT", "20231117,1,2,0.5,1.5,100,150\nbad\nbad again\n").string();
  ASSERT_TRUE(s.sjload());
  s.fileName = dir.write("b.TXT", "bad\n").string();
  ASSERT_TRUE(s.sjload());
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{"数据格式不合法，请检查数据文件格式！当前行：1"});
  EXPECT_TRUE(s.serrmessage);
}

TEST_F(QuoteFileTest, OddFilesLoadWithoutHarm) {
  EXPECT_EQ(load("").fcount, 0);
  EXPECT_EQ(load("\xEF\xBB\xBF").fcount, 0);
  EXPECT_EQ(load("20231117,1,2,0.5,1.5,100,150\r20231120,1,2,0.5,1.5,100,150\r").fcount, 2);
  // Bytes that are neither UTF-8 nor GB18030: the bars still read.
  Tstock s = load("20231117,1,2,0.5,1.5,100,150\r\n\xFF\xFE\x80\r\n");
  EXPECT_EQ(s.fcount, 2);
  EXPECT_EQ(s.Fp[0].Sps, 1.5);
  Tstock missing;
  missing.fileName = (dir.path() / "none.TXT").string();
  EXPECT_FALSE(missing.sjload());
  EXPECT_FALSE(missing.loadError.empty());
  missing.fileName = dir.path().string();  // a folder
  EXPECT_FALSE(missing.sjload());
}

// The loader reads plain lines on a fast path and falls back to the
// general parser; whatever the line, both must give the same bar. The file
// is read in blocks of 1 MB: lines cross the blocks' ends, and one line is
// longer than a block.
TEST_F(QuoteFileTest, LoaderReadsEveryLineAsTheGeneralParser) {
  std::mt19937 rng(11);
  const std::vector<std::string> pieces = {"0", "1", "9", "20231117", "0931", "10.5", ".", "-", "+", " ", "e3",
                                           "1234567890123456789", "99999999999999999999", "x", "", ",", ",,"};
  std::string text;
  for (int line = 0; line < 120000; ++line) {
    if (line == 70000) text += "20231117,0931," + std::string(1500000, '1') + ",1,1,1,1,1\r\n";
    const int fields = 5 + static_cast<int>(rng() % 6);
    for (int f = 0; f < fields; ++f) {
      if (f) text += ',';
      for (int k = static_cast<int>(rng() % 3); k >= 0; --k) text += pieces[rng() % pieces.size()];
    }
    text += (rng() % 4 == 0) ? "\n" : (rng() % 4 == 0 ? "\r" : "\r\n");
  }
  text += "20231117,1,2,3,4,5,6\n";
  Tstock s = load(text);
  std::vector<std::string_view> lines;
  SplitLines(text, &lines);
  std::erase_if(lines, [](std::string_view l) { return IsBlankLine(l); });
  ASSERT_EQ(s.Fp.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const Price want = ParseBarLine(lines[i], static_cast<int>(i));
    const Price got = s.Fp[i];
    const auto where = [&] { return "line " + std::to_string(i) + ": " + std::string(lines[i].substr(0, 80)); };
    ASSERT_EQ(got.Srq, want.Srq) << where();
    ASSERT_EQ(got.Ssj, want.Ssj) << where();
    const double g[] = {got.Spk, got.Spg, got.Spd, got.Sps, got.Scjl, got.Scje};
    const double w[] = {want.Spk, want.Spg, want.Spd, want.Sps, want.Scjl, want.Scje};
    for (int k = 0; k < 6; ++k) ASSERT_EQ(g[k], w[k]) << where() << ", field " << k;
  }
}

TEST(SampleData, RealFilesLoadWhole) {
  struct Row {
    const char* file;
    int bars;
    int first_date, last_date;
  };
  for (const Row r : {Row{"DayData/000001.TXT", 7972, 19910403, 20240919},
                      Row{"MinData/000001.TXT", 16080, 20240614, 20240918},
                      Row{"MinData/IFL8.TXT", 48000, 20231204, 20240927}}) {
    SCOPED_TRACE(r.file);
    Tstock s;
    RecordingPrompter p;
    s.prompter = &p;
    s.fileName = std::string(TESSALY_TEST_DATA) + "/sample/" + r.file;
    ASSERT_TRUE(s.sjload());
    EXPECT_EQ(s.fcount, r.bars);
    EXPECT_EQ(s.Fp.front().Srq, r.first_date);
    EXPECT_EQ(s.Fp.back().Srq, r.last_date);
    EXPECT_TRUE(p.entries().empty());
  }
}

}  // namespace
}  // namespace tessaly
