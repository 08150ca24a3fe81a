// The market-index series: which file, which records, and what happens
// when the file cannot serve the window.
#include <gtest/gtest.h>

#include "base/binaryio.h"
#include "base/emptyvalue.h"
#include "formula/marketindex.h"
#include "formula/tgs.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::TempDir;

// Record j: date 20240101+j, open 1000+j (x100), high, low, close,
// amount 0.5+j, volume 100*(j+1), advancing j, declining -j.
std::string IndexFile(int records, int extraBytes = 0) {
  BinaryWriter w;
  for (int j = 0; j < records; ++j) {
    w.i32(20240101 + j);
    for (int k = 0; k < 4; ++k) w.i32((1000 + j) * 100 + k);
    w.f32(0.5f + static_cast<float>(j));
    w.i32(100 * (j + 1));
    w.u16(static_cast<uint16_t>(j));
    w.u16(static_cast<uint16_t>(-j));
  }
  w.zeros(static_cast<size_t>(extraBytes));
  return std::string(w.data().begin(), w.data().end());
}

class MarketIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const double close[] = {1, 2, 3};
    gs.AddAll("close", close, 3);
    gs.FHomeDir = home.path().string();
  }
  TempDir home;
  TGS gs;
};

TEST(MarketIndex, FileFollowsTheInstrumentCode) {
  EXPECT_STREQ(MarketIndexFileName("000001"), "399001.bin");
  EXPECT_STREQ(MarketIndexFileName("599999"), "399001.bin");
  EXPECT_STREQ(MarketIndexFileName("600000"), "999999.bin");
  EXPECT_STREQ(MarketIndexFileName("IFL8"), "399001.bin");  // not a number: 0
}

TEST_F(MarketIndexTest, TheLastRecordsBecomeTheWindowsBars) {
  home.write("399001.bin", IndexFile(5, 7));  // a partial record at the end is no record
  gs.StkLabel = "000001";
  const Tbian* c = gs.check("INDEXC");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->len, 3);
  EXPECT_DOUBLE_EQ(c->value[0], 1002.03);  // record 2 of 0..4
  EXPECT_DOUBLE_EQ(c->value[2], 1004.03);
  EXPECT_DOUBLE_EQ(gs.check("indexo")->value[2], 1004.00);
  EXPECT_DOUBLE_EQ(gs.check("indexa")->value[0], 2.5);
  EXPECT_DOUBLE_EQ(gs.check("indexv")->value[0], 3);
  EXPECT_DOUBLE_EQ(gs.check("indexadv")->value[1], 3);
  EXPECT_DOUBLE_EQ(gs.check("indexdec")->value[1], -3);
}

TEST_F(MarketIndexTest, AFileThatCannotServeTheWindowLeavesTheSeriesUndefined) {
  gs.StkLabel = "600000";
  home.write("399001.bin", IndexFile(10));  // the wrong market for this code
  EXPECT_EQ(gs.check("indexc"), nullptr);
  home.write("999999.bin", IndexFile(2));  // fewer days than bars
  EXPECT_EQ(gs.check("indexc"), nullptr);
  home.write("999999.bin", std::string(31, '\0'));  // shorter than a record
  EXPECT_EQ(gs.check("indexc"), nullptr);
  home.write("999999.bin", IndexFile(3));
  EXPECT_NE(gs.check("indexc"), nullptr);
}

TEST(MarketIndex, ShippedFilesLoad) {
  MarketIndexSeries s;
  ASSERT_TRUE(LoadMarketIndex(std::string(TESSALY_TEST_DATA) + "/sample/999999.bin", 8162, &s));
  ASSERT_FALSE(LoadMarketIndex(std::string(TESSALY_TEST_DATA) + "/sample/999999.bin", 8163, &s));
  // The composite index closed above 2000 and below 4000 on its last day in the file.
  EXPECT_GT(s.values[3].back(), 2000);
  EXPECT_LT(s.values[3].back(), 4000);
}

}  // namespace
}  // namespace tessaly
