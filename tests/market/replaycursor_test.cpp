// The period tables and the replay cursor that reveals bars one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/emptyvalue.h"
#include "market/showbars.h"
#include "market/tstock.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::TempDir;
using W = TWeekStyle;

// One table as text, one entry a line: "date time O H L C V A".
std::string TableText(const Tstock& s, W w) {
  std::string out;
  for (const Price& p : s.table(w)->value) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d %04d %g %g %g %g %g %g\n", p.Srq, p.Ssj, p.Spk, p.Spg, p.Spd, p.Sps, p.Scjl,
                  p.Scje);
    out += buf;
  }
  return out;
}

std::string AllTables(const Tstock& s) {
  std::string out;
  for (int i = 0; i < kPeriodTableCount; ++i) out += WeekStyleName(W(i)) + std::string(":\n") + TableText(s, W(i));
  return out;
}

// Minute bars of one day from 09:31, bar i with open 10+i, high 10.5+i,
// low 9.5+i, close 10.2+i, volume 100, amount 1000.
std::string MinuteDay(int date, int bars) {
  std::string out;
  for (int i = 0; i < bars; ++i) {
    const int m = i < 120 ? 9 * 60 + 31 + i : 13 * 60 + 1 + i - 120;
    char buf[120];
    std::snprintf(buf, sizeof buf, "%d,%02d%02d,%g,%g,%g,%g,100,1000\r\n", date, m / 60, m % 60, 10.0 + i, 10.5 + i,
                  9.5 + i, 10.2 + i);
    out += buf;
  }
  return out;
}

// Daily bars on consecutive calendar days from `first` (all in one month).
std::string Days(int first, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::to_string(first + i) + ",1,2,0.5," + std::to_string(1 + i) + ",10,100\r\n";
  return out;
}

class CursorTest : public ::testing::Test {
 protected:
  void Load(const std::string& text, int count, int mode = 0, int randomRow = 0) {
    s.fileName = dir.write("q.TXT", text).string();
    s.FQSCount = count;
    s.FQSMS = mode;
    s.randomRow = [randomRow](int32_t) { return randomRow; };
    ASSERT_TRUE(s.sjload());
  }
  TempDir dir;
  Tstock s;
};

TEST_F(CursorTest, FiveMinuteBarsFoldByTheirKeys) {
  Load(MinuteDay(20240614, 5), 4);
  EXPECT_EQ(TableText(s, W::wsMin5), "20240614 0935 10 14.5 9.5 14.2 500 5000\n");
  EXPECT_EQ(s.table(W::wsmin1)->value.size(), 5u);
  EXPECT_EQ(TableText(s, W::wsMin60), "20240614 1000 10 14.5 9.5 14.2 500 5000\n");
  EXPECT_EQ(TableText(s, W::wsDay), "20240614 0000 10 14.5 9.5 14.2 500 5000\n");
}

TEST_F(CursorTest, AWeekOfDailyBarsIsOneEntryStampedWithItsFriday) {
  Load(Days(20231113, 8), 10);  // Monday 13th .. Monday 20th
  EXPECT_EQ(TableText(s, W::wsWeek),
            "20231117 0000 1 2 0.5 7 70 700\n"
            "20231124 0000 1 2 0.5 8 10 100\n");
  EXPECT_EQ(TableText(s, W::wsMonth), "20231130 0000 1 2 0.5 8 80 800\n");
}

TEST_F(CursorTest, FreshLoadRevealsCountPlusOneRows) {
  Load(MinuteDay(20240614, 240) + MinuteDay(20240617, 240), 300);
  EXPECT_EQ(s.startrow, 0);
  EXPECT_EQ(s.lastrow(), 300);
  EXPECT_EQ(s.nIndex, 300);
  EXPECT_EQ(s.ShowCount(), 301);
  EXPECT_EQ(s.table(W::wsmin1)->value.size(), 301u);

  Load(Days(20231101, 20), 300);  // shorter than the count: all of it
  EXPECT_EQ(s.lastrow(), 19);

  Load(Days(20231101, 20), 5, 1, 7);  // random start at row 7
  EXPECT_EQ(s.startrow, 7);
  EXPECT_EQ(s.lastrow(), 12);
  EXPECT_EQ(TableText(s, W::wsMonth), "20231130 0000 1 2 0.5 13 60 600\n");
}

TEST_F(CursorTest, NextRevealsOneBarAndStopsAtTheEnd) {
  Load(Days(20231101, 3), 0);
  Price p;
  EXPECT_TRUE(s.PNext(&p));
  EXPECT_EQ(p.Srq, 20231102);
  EXPECT_EQ(s.nIndex, 0);  // a peek reveals nothing
  EXPECT_TRUE(s.Next(&p));
  EXPECT_EQ(p.Srq, 20231102);
  EXPECT_TRUE(s.Next());
  EXPECT_TRUE(s.Blast());
  const std::string before = AllTables(s);
  EXPECT_FALSE(s.Next());
  EXPECT_FALSE(s.PNext(&p));
  EXPECT_EQ(s.nIndex, 2);
  EXPECT_EQ(s.lastrow(), 2);
  EXPECT_EQ(AllTables(s), before);
}

TEST_F(CursorTest, NextStepCompletesOrRevealsOneWholePeriod) {
  Load(MinuteDay(20240614, 30), 4);  // revealed 09:31 .. 09:35
  s.NextStep(W::wsMin5);
  Price p;
  ASSERT_TRUE(s.GetCurValue(&p));
  EXPECT_EQ(p.Ssj, 940);  // 09:36 .. 09:40 revealed
  ASSERT_TRUE(s.PNext(&p));
  EXPECT_EQ(p.Ssj, 941);

  Load(MinuteDay(20240614, 30), 1);  // 09:31, 09:32: the 09:35 bar is open
  s.NextStep(W::wsMin5);
  ASSERT_TRUE(s.GetCurValue(&p));
  EXPECT_EQ(p.Ssj, 935);

  Load(Days(20231113, 14), 1);  // Monday, Tuesday of a week revealed
  s.NextStep(W::wsWeek);
  ASSERT_TRUE(s.GetCurValue(&p));
  EXPECT_EQ(p.Srq, 20231119);  // the rest of that week only
  s.NextStep(W::wsWeek);
  ASSERT_TRUE(s.GetCurValue(&p));
  EXPECT_EQ(p.Srq, 20231126);  // then the whole next week, stopping at the file's end at worst
}

TEST_F(CursorTest, PriShowsExactlyWhatTheStepBeforeShowed) {
  Load(MinuteDay(20240614, 240), 10, 1, 50);
  std::vector<std::string> seen{AllTables(s)};
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(s.Next());
    seen.push_back(AllTables(s));
  }
  for (int i = 12; i > 0; --i) {
    ASSERT_TRUE(s.Pri());
    EXPECT_EQ(AllTables(s), seen[static_cast<size_t>(i - 1)]) << "after stepping back to step " << i - 1;
  }
  // Nothing is hidden before the first revealed row.
  for (int i = 0; i < 10; ++i) s.Pri();
  EXPECT_EQ(s.nIndex, s.startrow);
  EXPECT_FALSE(s.Pri());
  EXPECT_EQ(s.ShowCount(), 1);
}

// Whatever the trainee does, every table is the fold of exactly the
// revealed bars: compare with a fresh fold after random steps.
TEST_F(CursorTest, TablesAlwaysHoldTheFoldOfTheRevealedWindow) {
  Load(MinuteDay(20240614, 240) + MinuteDay(20240617, 240) + MinuteDay(20240618, 240), 20, 1, 100);
  std::mt19937 rng(5);
  const W periods[] = {W::wsMin5, W::wsMin30, W::wsMin120, W::wsDay, W::wsWeek};
  for (int i = 0; i < 300; ++i) {
    switch (rng() % 4) {
      case 0: s.Next(); break;
      case 1: s.Pri(); break;
      default: s.NextStep(periods[rng() % 5]); break;
    }
    Tstock ref;  // a fresh fold of the window by the restoring load
    ref.fileName = s.fileName;
    ref.startrow = s.startrow;
    ref.Setlastrow(s.nIndex);
    ASSERT_TRUE(ref.loaddata());
    ASSERT_EQ(AllTables(s), AllTables(ref)) << "after operation " << i;
    ASSERT_EQ(s.nIndex, s.lastrow());
  }
}

// A restored window either fits the new file, and the tables are the fold
// of that window of the new file, or the load fails and nothing stays
// loaded: never the tables of the instrument before with the new file's
// bars, never a success whose window names rows the file does not have.
TEST_F(CursorTest, RestoringAWindowLoadsTheNewFilesTablesOrNothing) {
  struct Row {
    int line;
    std::string text;
    int32_t start, last;
    bool fits;
  };
  const Row rows[] = {
      {__LINE__, Days(20231201, 10), 2, 6, true},
      {__LINE__, Days(20231201, 10), 0, 9, true},
      {__LINE__, Days(20231201, 10), 0, 15, false},   // the old instrument's window
      {__LINE__, Days(20231201, 10), 12, 15, false},  // starts past the end
      {__LINE__, Days(20231201, 1), 0, 1, false},
      {__LINE__, "", 0, 0, false},  // no bars at all
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    Load(Days(20231101, 20), 15);  // the instrument before, window 0 .. 15
    ASSERT_EQ(s.table(W::wsDay)->value.size(), 16u);
    s.fileName = dir.write("other.TXT", r.text).string();
    s.startrow = r.start;
    s.Setlastrow(r.last);
    ASSERT_EQ(s.loaddata(), r.fits) << s.loadError;
    if (r.fits) {
      Tstock fresh;  // the same window by a fresh load's random start
      fresh.fileName = s.fileName;
      fresh.FQSMS = 1;
      fresh.FQSCount = r.last - r.start;
      fresh.randomRow = [&r](int32_t) { return r.start; };
      ASSERT_TRUE(fresh.sjload());
      EXPECT_EQ(AllTables(s), AllTables(fresh));
      EXPECT_EQ(s.nIndex, r.last);
      continue;
    }
    EXPECT_NE(s.loadError.find("does not fit"), std::string::npos) << s.loadError;
    EXPECT_EQ(s.fcount, 0);
    EXPECT_EQ(s.Fp.size(), 0u);
    for (int i = 0; i < kPeriodTableCount; ++i) EXPECT_TRUE(s.table(W(i))->value.empty()) << WeekStyleName(W(i));
    EXPECT_EQ(s.nIndex, 0);
    EXPECT_EQ(s.lastrow(), 0);
    EXPECT_FALSE(s.Next());
    ShownBars shown;
    EXPECT_FALSE(ShowBars(s, W::wsDay, 1, &shown));
    // The caller's way on: a fresh run of the same file.
    s.FQSMS = 0;
    ASSERT_TRUE(s.sjload());
    EXPECT_EQ(s.fcount, static_cast<int32_t>(std::count(r.text.begin(), r.text.end(), '\n')));
  }

  // A file that cannot be opened replaces nothing: the instrument before
  // stays loaded whole.
  Load(Days(20231101, 20), 15);
  const std::string before = AllTables(s);
  s.fileName = (dir.path() / "missing.TXT").string();
  EXPECT_FALSE(s.loaddata());
  EXPECT_EQ(s.fcount, 20);
  EXPECT_EQ(AllTables(s), before);
}

TEST_F(CursorTest, ReCalFoldsFromTheFirstRow) {
  Load(Days(20231101, 10), 2, 1, 5);
  s.ReCal(W::wsWeek);
  EXPECT_EQ(s.table(W::wsDay)->value.size(), 8u);
  EXPECT_EQ(s.nperiod, W::wsWeek);
}

TEST_F(CursorTest, PreviousCloseNeedsTwoDays) {
  Load(MinuteDay(20240614, 240) + MinuteDay(20240617, 240), 100);
  EXPECT_EQ(s.GetPreClose(), kEmptyValue);
  for (int i = 0; i < 150; ++i) s.Next();
  EXPECT_DOUBLE_EQ(s.GetPreClose(), 10.2 + 239);
}

TEST_F(CursorTest, DateSearchFindsSomeBarOfTheDay) {
  Load(Days(20231101, 9) + Days(20231113, 5), 3);
  EXPECT_TRUE(s.GetInfBydate(20231114));
  EXPECT_EQ(s.sdateLine, 10);
  for (double missing : {20231110.0, 20231031.0, 20231118.0}) {
    s.sdateLine = -1;
    EXPECT_FALSE(s.GetInfBydate(missing)) << missing;
    EXPECT_FALSE(s.pfinddate);
    EXPECT_EQ(s.sdateLine, -1);
  }
}

TEST_F(CursorTest, EmptyFileCursorDoesNothing) {
  Load("", 300);
  Price p;
  EXPECT_FALSE(s.Next());
  EXPECT_FALSE(s.Pri());
  EXPECT_FALSE(s.PNext(&p));
  EXPECT_FALSE(s.GetCurValue(&p));
  s.NextStep(W::wsDay);
  s.ReCal(W::wsDay);
  EXPECT_EQ(s.fcount, 0);
  ShownBars shown;
  EXPECT_FALSE(ShowBars(s, W::wsDay, 1, &shown));
}

TEST_F(CursorTest, ShowBarsHidesTheNewestBarUntilRevealed) {
  Load(Days(20231101, 5), 4);
  ShownBars shown;
  ASSERT_TRUE(ShowBars(s, W::wsDay, 0, &shown));
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown.date[4], 20231105);
  EXPECT_EQ(shown.time[4], 0);
  EXPECT_EQ(shown.high[4], 1);  // the open only
  EXPECT_EQ(shown.close[4], 1);
  EXPECT_EQ(shown.vol[4], 10);
  EXPECT_EQ(shown.realClose, 5);  // the account still sees the real close
  EXPECT_EQ(shown.close[3], 4);
  ASSERT_TRUE(ShowBars(s, W::wsDay, 1, &shown));
  EXPECT_EQ(shown.close[4], 5);
  EXPECT_FALSE(ShowBars(s, W::wsJi, 1, &shown));
  EXPECT_FALSE(ShowBars(s, W::wsYear, 1, &shown));
}

TEST_F(CursorTest, ShowBarsHandsOverAtMostTheLast10001Entries) {
  std::string text;
  for (int d = 0; d < 43; ++d) text += MinuteDay(20240603 + d % 25 + (d / 25) * 100, 240);  // 10 320 bars
  Load(text, 20000);
  ShownBars shown;
  ASSERT_TRUE(ShowBars(s, W::wsmin1, 1, &shown));
  ASSERT_EQ(shown.size(), 10001u);
  EXPECT_EQ(shown.close.back(), s.table(W::wsmin1)->value.back().Sps);
  EXPECT_EQ(shown.close.front(), s.table(W::wsmin1)->value[s.table(W::wsmin1)->value.size() - 10001].Sps);
}

// A bar without a period key keeps its row but belongs to no period: no
// table holds an entry for it, and the bars around it fold as if it were
// not there (they are never merged across it into an unrelated period,
// since their own keys decide).
TEST_F(CursorTest, DamagedBarsBelongToNoPeriod) {
  const std::string bar1 = "20231117,1,2,0.5,1.5,100,150\r\n", bar2 = "20231117,1,3,0.5,2.5,100,150\r\n";
  Load(bar1 + "bad\r\nbad\r\n" + bar2 + "20231131,1,1,1,1,1,1\r\n" + "20231120,0931,1,1,1,1,1,1\r\n", 10);
  EXPECT_EQ(s.fcount, 6);
  EXPECT_EQ(s.nIndex, 5);
  EXPECT_EQ(TableText(s, W::wsDay),
            "20231117 0000 1 3 0.5 2.5 200 300\n"
            "20231120 0000 1 1 1 1 1 1\n");
  for (int i = 0; i < kPeriodTableCount; ++i)
    EXPECT_LE(s.table(W(i))->value.size(), 3u) << WeekStyleName(W(i));

  // A step reveals keyless bars on the way to the next period.
  Load(bar1 + "bad\r\nbad\r\n" + bar2 + "bad\r\n" + Days(20231120, 2), 0);
  s.NextStep(W::wsDay);
  EXPECT_EQ(s.nIndex, 4);  // the rest of 17 Nov and the bad line after it
  s.NextStep(W::wsDay);
  EXPECT_EQ(s.nIndex, 5);
  // A window of nothing but damaged bars: a step still moves on.
  Load("bad\r\nbad\r\n" + Days(20231120, 2), 0);
  s.NextStep(W::wsDay);
  EXPECT_EQ(s.nIndex, 2);
  EXPECT_EQ(TableText(s, W::wsDay), "20231120 0000 1 2 0.5 1 10 100\n");
}

}  // namespace
}  // namespace tessaly
