#include "online/scramble.h"

#include <gtest/gtest.h>

#include <random>

namespace tessaly::online {
namespace {

// Fixed vectors: config.ini files written by earlier builds must keep
// reading back. Values worked out by hand from the seed 0x7A51, multiplier
// 0x4E35 and addend 0x2B67; "zebra" starts with the seed's high byte 0x7A,
// so its first byte is the kept case.
TEST(Scramble, FixedVectors) {
  struct Row {
    const char* password;
    const char* hex;
  };
  const Row rows[] = {
      {"", ""},
      {"abc123", "1B09C7877554"},
      {"zebra", "7A4967FE38"},
      {"密码", "9F1026CB2931"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.password);
    EXPECT_EQ(ScramblePassword(r.password), r.hex);
    std::string back;
    ASSERT_TRUE(UnscramblePassword(r.hex, &back));
    EXPECT_EQ(back, r.password);
  }
  std::string back;
  ASSERT_TRUE(UnscramblePassword("1b09c7877554", &back));
  EXPECT_EQ(back, "abc123");
}

// Every byte string without NUL round-trips, kept bytes included.
TEST(Scramble, RandomRoundTrips) {
  std::mt19937 rng(15);
  for (int i = 0; i < 2000; ++i) {
    std::string p(rng() % 24, '\0');
    for (char& c : p) c = static_cast<char>(1 + rng() % 255);
    std::string back;
    ASSERT_TRUE(UnscramblePassword(ScramblePassword(p), &back));
    ASSERT_EQ(back, p);
  }
}

TEST(Scramble, BadHexRefused) {
  for (const char* bad : {"1", "1G", "zz", "1B0"}) {
    std::string back = "kept";
    EXPECT_FALSE(UnscramblePassword(bad, &back)) << bad;
    EXPECT_EQ(back, "kept");
  }
}

}  // namespace
}  // namespace tessaly::online
