#include "online/checksum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace tessaly::online {
namespace {

// The file sum streams in blocks: a file spanning several blocks with an
// odd tail gives the sum of the bytes held in memory.
TEST(Checksum, FileSumMatchesByteSum) {
  std::vector<uint8_t> data(200003);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
  const auto path = std::filesystem::temp_directory_path() /
                    ("tessaly_checksum_" + std::to_string(::getpid()) + ".bin");
  {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  uint32_t sum = 0;
  std::string error;
  ASSERT_TRUE(FileByteSum(path.string(), &sum, &error)) << error;
  EXPECT_EQ(sum, ByteSum(data));
  std::filesystem::remove(path);

  EXPECT_EQ(ByteSum(std::vector<uint8_t>{1, 2, 0xFF}), 0x102u);
  EXPECT_EQ(ByteSum({}), 0u);
  EXPECT_FALSE(FileByteSum(path.string(), &sum, &error));
  EXPECT_NE(error.find(path.string()), std::string::npos);
}

}  // namespace
}  // namespace tessaly::online
