// tessaly-cli render --user-lines: the lines of a user-line file drawn over
// the price window, only those of the rendered period, and a refused file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/cli/clirun.h"
#include "tests/support/tempdir.h"

#if TESSALY_CLI_RENDER

namespace tessaly {
namespace {

using testing::CliResult;
using testing::RunCli;

// Copies the integer's four bytes in the machine's byte order.
std::string I32(int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

std::string F32(float v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

// A segment record written at the documented offsets: type 1, drawn in the
// period `week`, from bar 5 at 10.0 to bar 40 at 12.0, red, three pixels wide.
std::string Segment(uint8_t week) {
  // All 544 bytes start as zero, so any field not set below stays 0, including the third value of
  // each triple.
  std::string r(544, '\0');
  r[0] = 1;
  r[1] = static_cast<char>(week);
  r.replace(56, 4, I32(0x0000FF));
  r.replace(60, 4, I32(2));
  r.replace(68, 4, I32(3));
  r.replace(352, 12, I32(5) + I32(40) + I32(0));
  r.replace(376, 12, F32(10.0f) + F32(12.0f) + F32(0));
  return r;
}

// These are the period codes written at byte 1 of a record; a daily render draws only records
// carrying kDay.
constexpr uint8_t kDay = 10, kWeek = 11;

class CliRenderLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string quotes;
    // 60 rows with dates 20240101 + (i / 28) * 100 + i % 28 + 1: i = 0 gives 20240102, i = 28
    // gives 20240202, i = 59 gives 20240305, so the day is always 2 to 29. The close cycles
    // through 10 to 11.8 in steps of 0.3 with i % 7.
    for (int i = 0; i < 60; ++i) {
      const double c = 10 + (i % 7) * 0.3;
      quotes += std::to_string(20240101 + (i / 28) * 100 + i % 28 + 1) + "," + std::to_string(c - 0.2) + "," +
                std::to_string(c + 0.5) + "," + std::to_string(c - 0.5) + "," + std::to_string(c) + ",1000,10000\r\n";
    }
    day_ = temp_.write("DayData/T.TXT", quotes).string();
  }

  // A 400 by 300 daily chart; --user-lines is added only when a file is given, so Render(out)
  // alone draws the plain picture.
  CliResult Render(const std::string& out, const std::string& lines = "") {
    std::vector<std::string> args = {"render", "--file", day_, "--period", "wsDay", "--width", "400",
                                     "--height", "300", "--out", (temp_.path() / out).string()};
    if (!lines.empty()) {
      args.push_back("--user-lines");
      args.push_back(lines);
    }
    return RunCli(args, temp_.path());
  }

  // Reads the whole file in binary; a missing file reads as an empty string.
  std::string Read(const std::string& name) {
    std::ifstream in(temp_.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  tessaly::testing::TempDir temp_;
  std::string day_;
};

TEST_F(CliRenderLinesTest, DrawsTheLinesOfTheRenderedPeriod) {
  // The plain picture is the baseline that the pictures with lines are compared against.
  ASSERT_EQ(Render("plain.png").exitCode, 0);
  // A count of 2 followed by one daily and one weekly record: both are counted, and only the daily
  // one differs from the plain picture.
  const std::string both = temp_.write("both.DGS", I32(2) + Segment(kDay) + Segment(kWeek)).string();
  const CliResult r = Render("lines.png", both);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("user lines: 2, 1 of this period\n"), std::string::npos) << r.out;
  EXPECT_NE(Read("lines.png"), Read("plain.png"));
  // A weekly line is not drawn on a daily chart: the picture is the plain one.
  const std::string weekly = temp_.write("weekly.DGS", I32(1) + Segment(kWeek)).string();
  ASSERT_EQ(Render("weekly.png", weekly).exitCode, 0);
  EXPECT_EQ(Read("weekly.png"), Read("plain.png"));
}

TEST_F(CliRenderLinesTest, RefusesABadFile) {
  struct Row {
    int line;
    std::string bytes;
    std::string reason;
  };
  // A negative count, a count larger than the records that follow, and a single byte, too short to
  // hold a count.
  const Row rows[] = {
      {__LINE__, I32(-1) + Segment(kDay), "negative"},
      {__LINE__, I32(2) + Segment(kDay), "claims 2 lines but holds 1"},
      {__LINE__, "\x01", "too short"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // Every row reuses bad.DGS and bad.png; no row leaves a picture behind, so the exists check
    // stays meaningful for the next row.
    const std::string file = temp_.write("bad.DGS", row.bytes).string();
    const CliResult r = Render("bad.png", file);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(row.reason), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(temp_.path() / "bad.png"));
  }
  // A file that does not exist is refused with the same exit code 2 and "cannot open".
  const CliResult missing = Render("none.png", (temp_.path() / "none.DGS").string());
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace tessaly

#endif
