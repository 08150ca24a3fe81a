// Little-endian records: exact layout, and no read past the data.
#include <gtest/gtest.h>

#include "base/binaryio.h"

namespace tessaly {
namespace {

TEST(BinaryIo, WritesLittleEndianFieldsAndReadsThemBack) {
  BinaryWriter w;
  w.u8(0xAB);
  w.u16(0x1234);
  w.i32(-2);
  w.i64(0x0102030405060708LL);
  w.f32(1.5f);
  w.f64(-0.25);
  // "AB" is padded with zero bytes to 4, and "TOOLONG" is cut to its first 3 bytes.
  w.fixedText("AB", 4);
  w.fixedText("TOOLONG", 3);
  // Each field is written low byte first: 0x1234 as 34 12, -2 in two's complement as FE FF FF FF,
  // and the 64-bit value from 08 down to 01.
  const std::vector<uint8_t> expected_head = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                                              0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
  // 34 bytes in all, so fixedText writes exactly its given width.
  ASSERT_EQ(w.size(), 1u + 2 + 4 + 8 + 4 + 8 + 4 + 3);
  EXPECT_TRUE(std::equal(expected_head.begin(), expected_head.end(), w.data().begin()));

  BinaryReader r(w.data());
  EXPECT_EQ(r.u8(), 0xAB);
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_EQ(r.i32(), -2);
  EXPECT_EQ(r.i64(), 0x0102030405060708LL);
  EXPECT_EQ(r.f32(), 1.5f);
  EXPECT_EQ(r.f64(), -0.25);
  EXPECT_EQ(r.bytes(4), std::string("AB\0\0", 4));
  EXPECT_EQ(r.bytes(3), "TOO");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(BinaryIo, AReadPastTheEndFailsAndStaysFailed) {
  const std::vector<uint8_t> data = {1, 2, 3};
  BinaryReader r(data);
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.ok());
  // Once failed, the reader stays failed and returns 0 for every further read.
  EXPECT_EQ(r.u8(), 0u);  // even though one byte would fit
  BinaryReader s(data);
  // Skipping SIZE_MAX bytes has to fail rather than wrap the position around.
  EXPECT_FALSE(s.skip(SIZE_MAX));
  EXPECT_FALSE(s.ok());
  BinaryReader t(data);
  EXPECT_FALSE(t.seek(4));
  // Seeking to the end, 3, is allowed; seeking past it, 4, is not.
  EXPECT_TRUE(BinaryReader(data).seek(3));
}

}  // namespace
}  // namespace tessaly
