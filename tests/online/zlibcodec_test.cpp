/*
 * Tests Deflate and Inflate from the zlib codec: a round trip with the default header, the output
 * limit that Inflate takes as its second argument, and streams that must be refused. Inflate
 * writes to an output vector and an error string; the tests check that a refused bomb leaves the
 * vector empty and small, and that each damaged stream gets one shared error text.
 */
#include "online/zlibcodec.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace tessaly::online {
namespace {

TEST(Zlib, RoundTripAndDefaultLevel) {
  std::vector<uint8_t> data(100000);
  // Because 7919 is not a multiple of the prime 251, the bytes run through 0..250 with period 251,
  // so the data compresses without being a single repeated byte.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 7919) % 251);
  const auto z = Deflate(data);
  // zlib header 78 9C: deflate, 32K window, default level.
  ASSERT_GE(z.size(), 2u);
  EXPECT_EQ(z[0], 0x78);
  EXPECT_EQ(z[1], 0x9C);
  std::vector<uint8_t> back;
  std::string error;
  // The limit equals data.size(), so the round trip also shows that output exactly at the limit
  // passes.
  ASSERT_TRUE(Inflate(z, data.size(), &back, &error)) << error;
  EXPECT_EQ(back, data);
  // An empty input still deflates to a complete stream, and a limit of 0 accepts it because
  // nothing is written.
  ASSERT_TRUE(Inflate(Deflate({}), 0, &back, &error)) << error;
  EXPECT_TRUE(back.empty());
}

// A few kilobytes that inflate to 64 MiB are refused at the limit, and
// output exactly at the limit is still accepted.
TEST(Zlib, BombRefusedAtLimit) {
  const std::vector<uint8_t> zeros(64u << 20);
  const auto bomb = Deflate(zeros);
  ASSERT_LT(bomb.size(), 100000u);
  std::vector<uint8_t> out;
  std::string error;
  // 1u << 20 is 1048576, the number shown in the error text, far below the 64 MiB the stream would
  // produce.
  EXPECT_FALSE(Inflate(bomb, 1u << 20, &out, &error));
  EXPECT_EQ(error, "解压后的数据超过上限[1048576]!");
  EXPECT_TRUE(out.empty());
  // A capacity no larger than the limit shows the buffer was not grown toward the full 64 MiB
  // before the refusal.
  EXPECT_LE(out.capacity(), 1u << 20);

  const auto exact = Deflate(std::vector<uint8_t>(4096, 'a'));
  EXPECT_TRUE(Inflate(exact, 4096, &out, &error)) << error;
  EXPECT_EQ(out.size(), 4096u);
  EXPECT_FALSE(Inflate(exact, 4095, &out, &error));
}

TEST(Zlib, DamagedStreamsRefused) {
  auto good = Deflate(std::vector<uint8_t>(1000, 'x'));
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  auto truncated = good;
  // Dropping three bytes cuts into the four-byte adler-32 trailer, so the stream never ends.
  truncated.resize(good.size() - 3);
  auto trailing = good;
  // A byte after a complete stream is refused, so Inflate needs the input to end exactly where the
  // stream ends.
  trailing.push_back(0);
  auto flipped = good;
  flipped[good.size() - 1] ^= 0xFF;  // adler-32 no longer matches
  const Row rows[] = {{"empty", {}},
                      {"truncated", truncated},
                      {"trailing byte", trailing},
                      {"bad checksum", flipped},
                      {"not zlib", {'h', 'e', 'l', 'l', 'o'}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(Inflate(r.bytes, 1u << 20, &out, &error));
    EXPECT_EQ(error, "数据解压失败!");
  }
}

}  // namespace
}  // namespace tessaly::online
