// tessaly-cli export and rawdata: the bytes the chart's menu writes for one
// window of a small quote file (whole texts), the pictures' formats, the
// raw-data file read back, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/clirun.h"
#include "tests/support/tempdir.h"

#if TESSALY_CLI_RENDER

namespace tessaly {
namespace {

using testing::CliResult;
using testing::RunCli;

// "序号" in GB18030, the code page of the exported texts.
const std::string kSeq = "\xD0\xF2\xBA\xC5";

// Each test gets a three-day daily file whose fields are date, open, high, low, close, volume and
// amount, as the report below shows.
class CliExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    day_ = temp_.write("home/DayData/T.TXT",
                       "20240103,10,11,9,10.5,1000,10500\r\n"
                       "20240104,10.5,11,10,10.8,1200,12960\r\n"
                       "20240105,10.8,11.2,10.6,11,900,9900\r\n")
               .string();
  }

  // Shows two windows; window 1 gets a hidden line X (":=") and a shown line A, and window 1 is
  // the one exported; extra arguments such as a size go last.
  CliResult Export(const std::string& kind, const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"export", "--file", day_, "--period", "wsDay", "--windows", "2", "--window",
                                     "1=@X:=REF(CLOSE,1);A:MA(CLOSE,2);", "--target", "1", "--kind", kind,
                                     "--out", (temp_.path() / out).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(args, temp_.path());
  }

  // Returns an empty string for a file that was not written.
  std::string Read(const std::string& name) {
    std::ifstream in(temp_.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  tessaly::testing::TempDir temp_;
  std::string day_;
};

TEST_F(CliExportTest, ReportAndTablesOfAWindow) {
  ASSERT_EQ(Export("report", "r.txt").exitCode, 0);
  // After the sequence label, each column name is lowercased, right-aligned to 20 characters and
  // closed by "|"; the hidden line appears as "@x".
  const std::string header = kSeq +
                             "|                date|                time|                open|                high|"
                             "                 low|               close|              amount|                 vol|"
                             "                  @x|                   a|";
  // The formula is split at each ";" into CRLF lines, followed by a dash rule as long as the
  // header, the header, and one row per bar. On bar 1, a is blank because MA(CLOSE,2) needs two
  // closes; on bar 2 it is (10.5 + 10.8) / 2 = 10.65. The sequence number is left-aligned in 6
  // characters.
  EXPECT_EQ(Read("r.txt"),
            "@X:=REF(CLOSE,1)\r\n"
            "A:MA(CLOSE,2)\r\n" +
                std::string(header.size(), '-') + "\r\n" + header + "\r\n" +
                "1     |     20240103.000000|            0.000000|           10.000000|           11.000000|"
                "            9.000000|           10.500000|        10500.000000|         1000.000000|"
                "           10.500000|                    |\r\n"
                "2     |     20240104.000000|            0.000000|           10.500000|           11.000000|"
                "           10.000000|           10.800000|        12960.000000|         1200.000000|"
                "           10.500000|           10.650000|\r\n"
                "3     |     20240105.000000|            0.000000|           10.800000|           11.200000|"
                "           10.600000|           11.000000|         9900.000000|          900.000000|"
                "           10.800000|           10.900000|\r\n");

  const CliResult table = Export("table", "t.csv");
  ASSERT_EQ(table.exitCode, 0) << table.err;
  // stdout reports the output path, the window and the number of bars.
  EXPECT_EQ(table.out, (temp_.path() / "t.csv").string() + ": table of window 1, 3 bars\n");
  // The table leaves out the hidden @x column. Values are written with three decimals; header
  // cells and the a column are padded to 8 characters, and an empty value becomes 8 blanks.
  EXPECT_EQ(Read("t.csv"), kSeq +
                               "    ,date    ,time    ,open    ,high    ,low     ,close   ,amount  ,vol     ,a       ,\r\n"
                               "1,20240103.000,0.000,10.000,11.000,9.000,10.500,10500.000,1000.000,        ,\r\n"
                               "2,20240104.000,0.000,10.500,11.000,10.000,10.800,12960.000,1200.000,10.650  ,\r\n"
                               "3,20240105.000,0.000,10.800,11.200,10.600,11.000,9900.000,900.000,10.900  ,\r\n");
  // table-all also writes the hidden @x column; only its header line is compared.
  ASSERT_EQ(Export("table-all", "all.csv").exitCode, 0);
  const std::string all = Read("all.csv");
  EXPECT_EQ(all.substr(0, all.find("\r\n")),
            kSeq + "    ,date    ,time    ,open    ,high    ,low     ,close   ,amount  ,vol     ,@x      ,a       ,");
}

TEST_F(CliExportTest, RawDataReadBack) {
  ASSERT_EQ(Export("raw", "w.bin").exitCode, 0);
  // The first nine bytes are a fixed mark with a zero byte between each letter; Refusals shows the
  // same letters without the zero bytes being rejected.
  EXPECT_EQ(Read("w.bin").substr(0, 9), std::string("K\0O\0R\0V\0A", 9));
  const CliResult r = RunCli({"rawdata", "--in", (temp_.path() / "w.bin").string()}, temp_.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // rawdata prints the formula text as one line, then each of the 8 series with its count and its
  // first and last values, then the previous close.
  EXPECT_EQ(r.out,
            "formula text:\n@X:=REF(CLOSE,1);A:MA(CLOSE,2);\n"
            "series: 8\n"
            "  date       3 first 20240103 last 20240105\n"
            "  time       3 first 0 last 0\n"
            "  open       3 first 10 last 10.8\n"
            "  high       3 first 11 last 11.2\n"
            "  low        3 first 9 last 10.6\n"
            "  close      3 first 10.5 last 11\n"
            "  amount     3 first 10500 last 9900\n"
            "  vol        3 first 1000 last 900\n"
            "previous close: empty\n");
}

TEST_F(CliExportTest, Pictures) {
  // The whole picture is JPEG whatever its name; the window picture a
  // bitmap of the chart's width.
  ASSERT_EQ(Export("picture", "T_ALL.BMP", {"--width", "400", "--height", "300"}).exitCode, 0);
  const std::string jpeg = Read("T_ALL.BMP");
  // The size check keeps substr from reading past a short or empty file.
  ASSERT_GT(jpeg.size(), 2u);
  // FF D8 is the start-of-image marker that begins every JPEG file.
  EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
  ASSERT_EQ(Export("window-picture", "T.BMP", {"--width", "400", "--height", "300"}).exitCode, 0);
  const std::string bmp = Read("T.BMP");
  // 26 bytes reach past the width field, so bytes 18 and 19 exist.
  ASSERT_GT(bmp.size(), 26u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  // The bitmap width is little-endian at byte 18; 400 is 0x0190, so the two low bytes are enough.
  EXPECT_EQ(static_cast<uint8_t>(bmp[18]) | static_cast<uint8_t>(bmp[19]) << 8, 400);
}

// Bad command lines exit 2; files that rawdata cannot read or open exit 1.
TEST_F(CliExportTest, Refusals) {
  struct Row {
    int line;
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const std::string out = (temp_.path() / "x").string();
  // Begins with the mark's letters but not with its zero bytes.
  const std::string notRaw = temp_.write("x.bin", "KORVATINE but nothing else").string();
  const Row rows[] = {
      {__LINE__, {"export", "--file", day_, "--period", "wsDay", "--target", "3", "--kind", "report", "--out", out}, 2,
       "--target 3 is not shown"},
      {__LINE__, {"export", "--file", day_, "--period", "wsDay", "--target", "0", "--kind", "pdf", "--out", out}, 2,
       "--kind is"},
      {__LINE__, {"export", "--file", day_, "--period", "wsDay", "--target", "0", "--kind", "report"}, 2, "usage"},
      {__LINE__, {"rawdata", "--in", day_}, 1, "not a raw-data file"},
      {__LINE__, {"rawdata", "--in", notRaw}, 1, "not a raw-data file"},
      {__LINE__, {"rawdata", "--in", (temp_.path() / "gone.bin").string()}, 1, "cannot open"},
      {__LINE__, {"rawdata"}, 2, "usage"},
  };
  for (const Row& row : rows) {
    // Uses the row's source line to say which row failed.
    SCOPED_TRACE(row.line);
    const CliResult r = RunCli(row.args, temp_.path());
    EXPECT_EQ(r.exitCode, row.exitCode);
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tessaly

#endif
