// The controls that move the replay window other than the forward step: the
// step back and the start-row entry, and a replay that steps without saving
// (no journal is touched).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/prompter.h"
#include "session/trainingsession.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Five days; bar i opens at 10 + i and closes half a point higher.
constexpr const char* kFiveDays =
    "20240102,10,10.8,9.8,10.5,1000,10000\r\n"
    "20240103,11,11.8,10.8,11.5,1000,10000\r\n"
    "20240104,12,12.8,11.8,12.5,1000,10000\r\n"
    "20240105,13,13.8,12.8,13.5,1000,10000\r\n"
    "20240108,14,14.8,13.8,14.5,1000,10000\r\n";

class CursorControlsTest : public ::testing::Test {
 protected:
  // A fresh run on the five days, sequential, `count` bars beyond row 0.
  TrainingSession& Load(int count, int trainingMode = 1) {
    dir.write("DayData/600000.TXT", kFiveDays);
    Settings s;
    s.basePeriod = 1;
    s.code = "600000";
    s.trainingMode = trainingMode;
    session = std::make_unique<TrainingSession>(dir.path(), "trainee", prompter);
    session->SetStartMode(0, count);
    EXPECT_TRUE(session->Start(s));
    EXPECT_EQ(session->ChooseInstrument("600000"), LoadResult::kLoaded);
    prompter.clear();
    return *session;
  }

  // "start..last newest-date open high low close"
  std::string Window() const {
    const Tstock& st = session->stock();
    const ShownBars& b = session->shown();
    char text[160];
    if (b.size() == 0) {
      std::snprintf(text, sizeof text, "%d..%d none", st.startrow, st.lastrow());
    } else {
      std::snprintf(text, sizeof text, "%d..%d %.0f %g %g %g %g", st.startrow, st.lastrow(), b.date.back(),
                    b.open.back(), b.high.back(), b.low.back(), b.close.back());
    }
    return text;
  }

  TempDir dir;
  RecordingPrompter prompter;
  std::unique_ptr<TrainingSession> session;
};

// Each back hides one bar and shows what the chart showed one step
// earlier; at the start row, and outside the base period, it is refused
// and nothing moves.
TEST_F(CursorControlsTest, StepBackHidesTheNewestBarInTheBasePeriodOnly) {
  TrainingSession& t = Load(0);
  t.StepForward();
  const std::string twoBars = Window();
  t.StepForward();
  EXPECT_EQ(Window(), "0..2 20240104 12 12.8 11.8 12.5");

  EXPECT_TRUE(t.StepBack());
  EXPECT_EQ(Window(), twoBars);
  EXPECT_EQ(t.account().Fjsj, 11.5);
  EXPECT_TRUE(t.StepBack());
  EXPECT_EQ(Window(), "0..0 20240102 10 10.8 9.8 10.5");
  EXPECT_FALSE(t.StepBack());
  EXPECT_EQ(Window(), "0..0 20240102 10 10.8 9.8 10.5");
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kFirstBarText});

  prompter.clear();
  t.StepForward();
  ASSERT_TRUE(t.ShowPeriod(TWeekStyle::wsWeek, 5));
  EXPECT_FALSE(t.StepBack());
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kBasePeriodOnlyText});
  ASSERT_TRUE(t.ShowPeriod(TWeekStyle::wsDay, 1));
  EXPECT_EQ(Window(), "0..1 20240103 11 11.8 10.8 11.5");
}

// "二踢脚": backing out of a bar shown as its open returns to the bar before,
// whole as it was seen; the next press reveals the hidden bar's open again
// rather than spending a press on a bar already seen.
TEST_F(CursorControlsTest, StepBackInTwoStageShowsTheBarBeforeWhole) {
  TrainingSession& t = Load(1, /*trainingMode=*/0);
  t.StepForward();  // row 1 whole
  t.StepForward();  // row 2, its open only
  EXPECT_EQ(Window(), "0..2 20240104 12 12 12 12");
  ASSERT_TRUE(t.StepBack());
  EXPECT_EQ(Window(), "0..1 20240103 11 11.8 10.8 11.5");
  EXPECT_EQ(t.revealPhase(), 1);
  t.StepForward();
  EXPECT_EQ(Window(), "0..2 20240104 12 12 12 12");
}

TEST_F(CursorControlsTest, StartRowEntryRevealsRowsUpToTheRowOrIsRefused) {
  struct Row {
    int line;
    std::string text;
    bool done;
    std::string window;  // after a run that revealed rows 0..1
    std::string message;
  };
  const std::string kept = "0..1 20240103 11 11.8 10.8 11.5";
  const Row rows[] = {
      {__LINE__, "5", true, "0..4 20240108 14 14.8 13.8 14.5", ""},  // the whole file
      {__LINE__, "3", true, "0..2 20240104 12 12.8 11.8 12.5", ""},
      {__LINE__, "1", true, "0..0 20240102 10 10.8 9.8 10.5", ""},
      {__LINE__, "6", false, kept, "当前行大于最大行5"},
      {__LINE__, "0", false, kept, "当前行大于最大行5"},
      {__LINE__, "-2", false, kept, "当前行大于最大行5"},
      {__LINE__, "3e9", false, kept, "当前行大于最大行5"},  // checked before any cast
      // Not an integer: read as row 1.
      {__LINE__, "2.5", true, "0..0 20240102 10 10.8 9.8 10.5", ""},
      {__LINE__, "", true, "0..0 20240102 10 10.8 9.8 10.5", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TrainingSession& t = Load(0);
    t.StepForward();
    EXPECT_EQ(t.EnterStartRow(row.text), row.done);
    EXPECT_EQ(Window(), row.window);
    EXPECT_EQ(t.startRowText(), row.text);
    EXPECT_EQ(prompter.texts(), row.done ? std::vector<std::string>{} : std::vector<std::string>{row.message});
  }
}

// The start-row entry rebuilds the tables from row 0: the week that the
// window now ends in holds every day of it revealed, not only the days
// after a random start row.
TEST_F(CursorControlsTest, StartRowEntryRebuildsTheTablesFromRowZero) {
  dir.write("DayData/600000.TXT", kFiveDays);
  Settings s;
  s.basePeriod = 1;
  s.code = "600000";
  session = std::make_unique<TrainingSession>(dir.path(), "trainee", prompter);
  session->SetRandomSource([](int32_t hi) { return hi; });
  session->SetStartMode(1, 0);  // random start at the highest row it allows
  ASSERT_TRUE(session->Start(s));
  ASSERT_EQ(session->ChooseInstrument("600000"), LoadResult::kLoaded);
  EXPECT_EQ(session->stock().startrow, 3);
  ASSERT_TRUE(session->EnterStartRow("3"));
  ASSERT_TRUE(session->ShowPeriod(TWeekStyle::wsWeek, 5));
  session->StepForward();  // completes the week: row 3
  // The week of 2024-01-02 .. 01-05, rows 0 .. 3 folded into one bar, shown
  // whole.
  EXPECT_EQ(Window(), "0..3 20240105 10 13.8 9.8 13.5");
}

// A replay without a user: no Start, no journal; stepping with saving off
// writes nothing into the program folder.
TEST_F(CursorControlsTest, StepsWithoutSavingTouchNoJournal) {
  dir.write("DayData/600000.TXT", kFiveDays);
  const auto listing = [this] {
    std::set<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) paths.insert(e.path().string());
    return paths;
  };
  const std::set<std::string> before = listing();
  TrainingSession t(dir.path(), "", prompter);
  Settings s;
  s.basePeriod = 1;
  t.ApplySettings(s);
  t.SetStartMode(0, 0);
  t.SetSaveAfterStep(false);
  ASSERT_EQ(t.ChooseInstrument("600000"), LoadResult::kLoaded);
  const StepOutcome o = t.StepForward();
  EXPECT_TRUE(o.advanced);
  EXPECT_FALSE(o.saved);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(t.stock().lastrow(), 1);
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tessaly
