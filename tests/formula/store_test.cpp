// The series store: feeds and their limits, the series lookup with its
// aliases and derived series, and the accessors the chart reads.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "base/emptyvalue.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"

namespace tessaly {
namespace {

using testing::Feed;
using testing::SixBars;
using testing::Values;

// A refused feed names the real limit, 10 001 bars, whichever way it came.
TEST(Store, FeedsRespectTheCapacity) {
  // One message states the 10 001-bar limit whether a first feed is too long or an append would go
  // past it.
  const std::string tooMany = "数据长度大于10001溢出!";
  TGS gs;
  std::vector<double> big(10002, 1.0);
  // A refused first feed leaves no series behind, so GetBian finds nothing.
  EXPECT_EQ(gs.AddAll("CLOSE", big.data(), 10002), nullptr);
  EXPECT_EQ(gs.FErrorString, tooMany);
  EXPECT_EQ(gs.GetBian("close"), nullptr);

  Tbian* close = gs.AddAll("CLOSE", big.data(), 10001);
  ASSERT_NE(close, nullptr);
  // The series is stored under a lower-case name, so later feeds may spell it in any case.
  EXPECT_EQ(close->name, "close");
  EXPECT_EQ(close->len, 10001);
  // Appending past the window's capacity is refused and changes nothing.
  gs.FErrorString.clear();
  // Once a series is full, both AddAll and AddOne refuse even a single extra bar.
  EXPECT_EQ(gs.AddAll("close", big.data(), 1), nullptr);
  EXPECT_EQ(gs.FErrorString, tooMany);
  gs.FErrorString.clear();
  EXPECT_EQ(gs.AddOne("close", true, 2.0), nullptr);
  EXPECT_EQ(gs.FErrorString, tooMany);
  EXPECT_EQ(close->len, 10001);
}

// A fed value that is no number enters as the empty value, by every feed.
TEST(Store, FedInfinitiesAndNaNsAreEmpty) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double first[] = {1, inf, 2};
  const double more[] = {-inf, 3};
  TGS gs;
  // Infinities and NaN become kEmptyValue on a first feed, on an append and on a new bar from
  // AddOne.
  gs.AddAll("close", first, 3);
  gs.AddAll("close", more, 2);
  gs.AddOne("close", true, nan);
  EXPECT_EQ(Values(gs.GetBian("close")), (std::vector<double>{1, kEmptyValue, 2, kEmptyValue, 3, kEmptyValue}));
  // With false, AddOne replaces the last bar. On a series that has no bars yet it adds the first
  // one instead, which is why GetLast reads back the empty value for both.
  gs.AddOne("close", false, inf);  // the forming bar revised
  gs.AddOne("vol", false, nan);    // the first bar of a series
  EXPECT_EQ(gs.GetLast("close"), kEmptyValue);
  EXPECT_EQ(gs.GetLast("vol"), kEmptyValue);
}

TEST(Store, AddAllAppendsAndAddOneAppendsOrRevisesTheLastBar) {
  TGS gs;
  double first[] = {1, 2};
  double more[] = {3};
  gs.AddAll("vol", first, 2);
  gs.AddAll("vol", more, 1);
  EXPECT_EQ(Values(gs.GetBian("vol")), (std::vector<double>{1, 2, 3}));

  // Trace: false on an empty series gives {5}, true appends 6, and false then overwrites it with
  // 7, leaving {5, 7}.
  gs.AddOne("open", false, 5);  // an empty series takes the value as a new bar
  gs.AddOne("open", true, 6);
  gs.AddOne("open", false, 7);  // the forming bar is revised
  EXPECT_EQ(Values(gs.GetBian("OPEN")), (std::vector<double>{5, 7}));
}

TEST(Store, LookupOfPricesAndAliases) {
  TGS gs;
  double close[] = {1, 2, 3};
  gs.AddAll("close", close, 3);
  EXPECT_EQ(gs.getdatalen(), 3);
  Tbian* c = gs.check("close");
  ASSERT_NE(c, nullptr);
  // C, c and CLOSE all resolve to the fed close series.
  EXPECT_EQ(gs.check("C"), c);
  EXPECT_EQ(gs.check("c"), c);
  EXPECT_EQ(gs.check("CLOSE"), c);
  // Close-only data still give every price name.
  EXPECT_EQ(gs.check("H"), c);
  EXPECT_EQ(gs.check("open"), c);
  EXPECT_EQ(gs.check("vol"), nullptr);
  EXPECT_EQ(gs.check("nothing"), nullptr);
}

TEST(Store, SeriesDerivedFromDateAndTime) {
  TGS gs;
  Feed(gs, SixBars());
  const struct {
    int line;
    const char* name;
    std::vector<double> values;
  } cases[] = {
      {__LINE__, "week", {2, 3, 4, 5, 6, 2}},  // 2024-01-01 is a Monday
      {__LINE__, "year", {2024, 2024, 2024, 2024, 2024, 2024}},
      {__LINE__, "month", {1, 1, 1, 1, 1, 1}},
      {__LINE__, "day", {1, 2, 3, 4, 5, 8}},
      {__LINE__, "hour", {9, 10, 11, 13, 14, 15}},
      {__LINE__, "minute", {30, 0, 30, 0, 59, 0}},
      {__LINE__, "fromopen", {0, 30, 120, 210, 329, 330}},
      {__LINE__, "datetoday", {12066, 12067, 12068, 12069, 12070, 12073}},
  };
  // fromopen counts plain minutes after 9:30, with no gap at midday: 13:00 gives 210 and 14:59
  // gives 329.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.name);
    EXPECT_EQ(Values(gs.check(c.name)), c.values);
  }
}

TEST(Store, DerivedSeriesFollowTheDataAfterMoreBars) {
  TGS gs;
  Feed(gs, SixBars());
  ASSERT_EQ(gs.check("day")->len, 6);
  // The next check rebuilds day from the longer date series, so it grows to 7 bars and its last
  // value comes from 20240109.
  gs.AddOne("date", true, 20240109);
  gs.AddOne("close", true, 13);
  Tbian* day = gs.check("day");
  EXPECT_EQ(day->len, 7);
  EXPECT_EQ(day->value[6], 9);
}

TEST(Store, WindowWithoutDataHasNoDerivedSeries) {
  TGS gs;
  EXPECT_EQ(gs.getdatalen(), 0);
  // With no bars there are no date-derived series, yet drawnull still exists with length 0.
  EXPECT_EQ(gs.check("year"), nullptr);
  Tbian* null = gs.check("drawnull");
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(null->len, 0);
}

TEST(Store, DrawnullIsAlwaysEmpty) {
  TGS gs;
  Feed(gs, SixBars());
  // check returns the very series that was added as DRAWNULL, and every value it reports stays
  // empty.
  Tbian* a = gs.AddBian("DRAWNULL", 6);
  a->SetValue(6, 42);
  Tbian* b = gs.check("drawnull");
  ASSERT_EQ(b, a);
  EXPECT_EQ(Values(b), std::vector<double>(6, kEmptyValue));
}

TEST(Store, NamedConstantsBecomeSeriesOfTheCurrentValue) {
  TGS gs;
  Feed(gs, SixBars());
  // A named constant in ls is read again on every lookup and becomes a series of the data length.
  // Its quoted name reaches the same value.
  gs.ls.Set("n", "5");
  EXPECT_EQ(Values(gs.check("N")), std::vector<double>(6, 5));
  gs.ls.Set("n", "7");  // a new parameter value is seen by the next lookup
  EXPECT_EQ(Values(gs.check("n")), std::vector<double>(6, 7));
  EXPECT_EQ(Values(gs.check("\"n\"")), std::vector<double>(6, 7));
}

TEST(Store, ReferenceToAMissingCatalogueFormulaFindsNothing) {
  TGS gs;
  Feed(gs, SixBars());
  // A dotted name with no catalogue formula behind it finds nothing, and neither does a number
  // written as a name.
  EXPECT_EQ(gs.check("NOSUCH.LINE"), nullptr);
  EXPECT_EQ(gs.check("0.015"), nullptr);
}

TEST(Store, AccessorsForTheChart) {
  TGS gs;
  EXPECT_EQ(gs.GetLast("close"), kEmptyValue);
  // Without data, GetLast gives kEmptyValue and GetBianLast gives the same value narrowed to
  // float.
  EXPECT_EQ(gs.GetBianLast(), static_cast<float>(kEmptyValue));
  Feed(gs, SixBars());
  EXPECT_EQ(gs.GetLast("C"), 12.5);
  EXPECT_EQ(gs.getlastdate(), "20240108-1500");
  // GetBianLast reads the last bar of the added series x, and GetBianList lists only x, not the
  // fed series.
  gs.AddBian("x", 6)->value[5] = 1.1;
  EXPECT_EQ(gs.GetBianLast(), 1.1f);
  std::vector<std::pair<std::string, const Tbian*>> list;
  EXPECT_TRUE(gs.GetBianList(&list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, "x");
}

TEST(Store, IndexOfValueFindsTheBarOfADate) {
  Tbian dates("date", 0);
  double d[] = {20240101, 20240102, 20240104, 20240108};
  dates.SetDouble(d, 4);
  const struct {
    int line;
    double x;
    int index;
  } cases[] = {
      {__LINE__, 20240101, 0}, {__LINE__, 20240108, 3}, {__LINE__, 20240103, 2},  // between: the next bar
      {__LINE__, 20231231, -1}, {__LINE__, 20240109, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line);
    // Trace: 20240103 falls between bars 1 and 2, so the next bar, 2, is returned; dates before
    // the first bar or after the last give -1.
    EXPECT_EQ(dates.IndexOfValue(c.x), c.index);
  }
}

TEST(Store, CompanionSharesRawSeriesButNeverWritesThem) {
  TGS main;
  Feed(main, SixBars());
  // The companion reads the main window's raw series directly; its own CLOSE assignment and its
  // ClearData leave the main data unchanged.
  TGS companion(main);
  EXPECT_TRUE(companion.FComm);
  EXPECT_EQ(companion.check("close"), main.check("close"));
  ASSERT_TRUE(companion.SetProgText("CLOSE:=C*2;X:CLOSE;", ""));
  EXPECT_EQ(main.GetLast("close"), 12.5);
  companion.ClearData();
  EXPECT_EQ(main.getdatalen(), 6);
}

TEST(Store, GetCopiesAnOutputLineOfACatalogueFormula) {
  TGS gs;
  Feed(gs, SixBars());
  // Get copies the formula's output line under the name of that line; an unknown formula or an
  // unknown line gives null.
  std::unique_ptr<Tbian> vol = gs.Get("vol", "volume");
  ASSERT_NE(vol, nullptr);
  EXPECT_EQ(vol->name, "volume");
  EXPECT_EQ(Values(vol.get()), SixBars().vol);
  EXPECT_EQ(gs.Get("nosuch", ""), nullptr);
  EXPECT_EQ(gs.Get("vol", "nosuch"), nullptr);
}

}  // namespace
}  // namespace tessaly
