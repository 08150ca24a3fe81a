// Binary records: the instrument record and intraday minutes.
#include <gtest/gtest.h>

#include "base/binaryio.h"
#include "market/stockinfo.h"

namespace tessaly {
namespace {

// Distinct values are written into every block of the record and read back at absolute offsets of
// the 1326-byte layout: the GP block at 4, key at 894, INFO at 900, Old at 1031, Zu at 1162, then
// NCode as 8 bytes at 1305, BK2 at 1317 and BZ at 1321.
TEST(Stockinfo, FieldsSitAtTheirOffsetsAndRoundTrip) {
  TStockinfo s;
  s.NO = 7;
  s.GP.code = "600000";
  s.GP.Name = "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0";  // 8 bytes of GB18030
  s.GP.PriceMag = 2;
  s.GP.YClose = 10.25f;
  s.Quan = "q";
  s.key = "PFYH";
  s.FMARK = 1;
  s.FTYPE = 5;
  s.INFO.prize = 10.5f;
  s.INFO.code = "600000";
  s.Old.sellQTY[4] = 3.0f;
  s.Zu.LTG = 1.5e9f;
  s.Zu.Zl[29] = 4.0f;
  s.NCode = 1600000;
  s.BK2 = -1;
  s.BZ = 9;

  const std::vector<uint8_t> bytes = WriteStockinfo(s);
  ASSERT_EQ(bytes.size(), 1326u);
  // Builds a reader over the bytes from off onward, so each check reads one field at its absolute
  // position.
  const auto at = [&](size_t off) { return BinaryReader(std::span(bytes).subspan(off)); };
  EXPECT_EQ(at(0).i32(), 7);
  EXPECT_EQ(at(4).bytes(6), "600000");
  EXPECT_EQ(at(24).u8(), 2);             // PriceMag at 4 + 20
  EXPECT_EQ(at(25).f32(), 10.25f);       // YClose at 4 + 21
  EXPECT_EQ(at(894).bytes(4), "PFYH");
  EXPECT_EQ(at(898).u8(), 1);
  EXPECT_EQ(at(899).u8(), 5);
  EXPECT_EQ(at(900 + 64).f32(), 10.5f);  // INFO.prize
  EXPECT_EQ(at(900 + 125).bytes(6), "600000");
  EXPECT_EQ(at(1031 + 108).f32(), 3.0f);  // Old.sellQTY5
  EXPECT_EQ(at(1162 + 7).f32(), 1.5e9f);  // Zu.LTG
  // Zl holds 4-byte floats starting at Zu + 23, so Zl[29] sits at 1162 + 23 + 116 = 1301.
  EXPECT_EQ(at(1162 + 23 + 29 * 4).f32(), 4.0f);
  EXPECT_EQ(at(1305).i64(), 1600000);
  EXPECT_EQ(at(1317).i32(), -1);
  EXPECT_EQ(at(1321).u8(), 9);
  EXPECT_EQ(at(1322).u32(), 0u);  // the pointer means nothing in a file

  TStockinfo back;
  ASSERT_TRUE(ReadStockinfo(bytes, &back));
  EXPECT_EQ(WriteStockinfo(back), bytes);
  // A buffer one byte short of the record is refused rather than read in part.
  EXPECT_FALSE(ReadStockinfo(std::span(bytes).first(1325), &back));
}

// Each record is 10 bytes, so the second record's u16 index starts at byte 10; 15 bytes hold one
// and a half records and are refused whole.
TEST(MinuteRecords, TenBytesEachAndNoPartialRecord) {
  const std::vector<TTDX_MIN> recs = {{0, 10.5f, 300}, {239, 9.75f, -1}};
  const auto bytes = WriteMinRecords(recs);
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(BinaryReader(std::span(bytes).subspan(10)).u16(), 239);
  std::vector<TTDX_MIN> back;
  ASSERT_TRUE(ReadMinRecords(bytes, &back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].close, 9.75f);
  EXPECT_EQ(back[1].volume, -1);
  EXPECT_FALSE(ReadMinRecords(std::span(bytes).first(15), &back));
}

TEST(MinuteRecords, IndexToClock) {
  // Index i maps to 09:30 + i through index 119 (1129); the clock then jumps to 13:00 at index
  // 120, and index 240 gives the closing 1500.
  const std::pair<int, int> rows[] = {{0, 930}, {1, 931}, {29, 959}, {119, 1129}, {120, 1300}, {239, 1459}, {240, 1500}};
  for (auto [index, time] : rows) EXPECT_EQ(MinuteIndexToTime(index), time) << index;
}

}  // namespace
}  // namespace tessaly
