// The generated quote files: the export format and the market's rules.
#include <gtest/gtest.h>

#include <cmath>

#include "base/datetime.h"
#include "base/textcodec.h"
#include "market/samplegen.h"
#include "market/tstock.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::TempDir;

// Scales by 100 and accepts the value when it lies within 1e-6 of a whole number, so 10.25 passes
// and 10.255 fails; the tolerance absorbs the rounding error of the binary multiply.
bool TwoDecimals(double v) { return std::fabs(v * 100 - std::round(v * 100)) < 1e-6; }

// Each of the 600 generated days is loaded by the ordinary loader and checked bar by bar against
// the rules of a daily export: weekdays only, time 1500, prices in cents, low and high bracketing
// open and close, whole lots of 100 and an amount consistent with the price range.
TEST(SampleGen, DailyFilesFollowTheTradingCalendarAndThePriceLimit) {
  QuoteGenOptions o;
  o.days = 600;
  const std::string text = GenerateQuoteText(o);
  EXPECT_EQ(text, GenerateQuoteText(o));  // deterministic
  // The text ends in a fixed GB18030 trailer line with CRLF; the loader must skip it, since
  // exactly 600 bars are expected.
  EXPECT_EQ(text.substr(text.size() - 17), Utf8ToGb18030("数据来源:通达信") + "\r\n");

  TempDir dir;
  Tstock s;
  s.fileName = dir.write("d.TXT", text).string();
  ASSERT_TRUE(s.sjload());
  ASSERT_EQ(s.fcount, 600);
  for (int i = 0; i < s.fcount; ++i) {
    const Price& p = s.Fp[static_cast<size_t>(i)];
    SCOPED_TRACE(p.Srq);
    const CivilDate d = SplitDateNumber(p.Srq);
    // ISO weekdays run from 1 (Monday) to 7 (Sunday), so below 6 excludes Saturday and Sunday.
    EXPECT_LT(IsoWeekday(SerialDay(d.year, d.month, d.day)), 6);
    EXPECT_EQ(p.Ssj, 1500);
    for (double v : {p.Spk, p.Spg, p.Spd, p.Sps}) EXPECT_TRUE(TwoDecimals(v)) << v;
    EXPECT_LE(p.Spd, std::min(p.Spk, p.Sps));
    EXPECT_GE(p.Spg, std::max(p.Spk, p.Sps));
    EXPECT_EQ(std::fmod(p.Scjl, 100), 0);
    // The amount must lie between volume times low and volume times high, each loosened by 1 for
    // rounding: 500 shares with a low of 9.8 and a high of 10.2 allow 4899 to 5101.
    EXPECT_GE(p.Scje, p.Scjl * p.Spd - 1);
    EXPECT_LE(p.Scje, p.Scjl * p.Spg + 1);
    if (i > 0) {
      const double prev = s.Fp[static_cast<size_t>(i - 1)].Sps;
      EXPECT_GT(p.Srq, s.Fp[static_cast<size_t>(i - 1)].Srq);
      // The limit is 10% of the previous close rounded to cents: a previous close of 10.23 gives
      // 1125.3, rounded to 1125, so the high may reach 11.25; 920.7 rounds to 921, so the low must
      // be at least 9.21.
      EXPECT_LE(p.Spg, std::round(prev * 110) / 100 + 1e-9);
      EXPECT_GE(p.Spd, std::round(prev * 90) / 100 - 1e-9);
    }
  }
}

// Three days of 240 bars give 720; index i maps to 09:31 + i for the morning 120 and to 13:01 + (i
// − 120) after, so i = 120 gives minute 781, that is 1301.
TEST(SampleGen, MinuteFilesHave240BarsADayInTradingHours) {
  QuoteGenOptions o;
  o.minute = true;
  o.days = 3;
  TempDir dir;
  Tstock s;
  s.fileName = dir.write("m.TXT", GenerateQuoteText(o)).string();
  ASSERT_TRUE(s.sjload());
  ASSERT_EQ(s.fcount, 720);
  for (int i = 0; i < 240; ++i) {
    const int m = i < 120 ? 9 * 60 + 31 + i : 13 * 60 + 1 + i - 120;
    EXPECT_EQ(s.Fp[static_cast<size_t>(i)].Ssj, m / 60 * 100 + m % 60);
  }
  EXPECT_EQ(s.Fp[239].Ssj, 1500);
  // Bar 240 opens the second day, so its date differs from the 15:00 bar before it.
  EXPECT_NE(s.Fp[240].Srq, s.Fp[239].Srq);
}

// 300 days of 240 minutes give 72 000 lines; a count of 100 000 exceeds them, so the whole file is
// revealed and folded.
TEST(SampleGen, LargeLoadsReportProgress) {
  QuoteGenOptions o;
  o.minute = true;
  o.days = 300;  // 72 000 lines
  TempDir dir;
  Tstock s;
  s.fileName = dir.write("m.TXT", GenerateQuoteText(o)).string();
  s.FQSCount = 100000;
  std::vector<std::pair<int64_t, int64_t>> calls;
  s.onProgress = [&](int64_t done, int64_t total) { calls.emplace_back(done, total); };
  ASSERT_TRUE(s.sjload());
  ASSERT_GE(calls.size(), 2u);  // parsing, then folding
  for (auto [done, total] : calls) {
    EXPECT_GT(done, 0);
    EXPECT_LE(done, total);
  }
}

}  // namespace
}  // namespace tessaly
