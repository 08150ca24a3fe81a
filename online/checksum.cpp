/*
 * Computes the 32-bit wrapping sum of bytes, either over a buffer or over a whole file read in 64
 * KiB blocks. FileByteSum feeds each block to ByteSum with the total so far as the start, so a
 * file's sum equals ByteSum over its whole contents.
 */
#include "online/checksum.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace tessaly::online {

uint32_t ByteSum(std::span<const uint8_t> data, uint32_t start) {
  // Summed in 64-bit blocks the compiler vectorises; a block of at most
  // 2^24 bytes cannot overflow 64 bits with bytes of at most 255.
  uint32_t sum = start;
  const size_t kBlock = size_t{1} << 24;
  for (size_t off = 0; off < data.size(); off += kBlock) {
    const size_t end = std::min(data.size(), off + kBlock);
    uint64_t part = 0;
    for (size_t i = off; i < end; ++i) part += data[i];
    // Truncating each block's sum to 32 bits and adding with unsigned wraparound gives the same
    // result as summing every byte modulo 2^32.
    sum += static_cast<uint32_t>(part);
  }
  return sum;
}

bool FileByteSum(const std::string& path, uint32_t* sum, std::string* error) {
  struct Closer {
    // Closes the file on every return path, including the error returns below.
    void operator()(FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<FILE, Closer> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    *error = "无法打开文件[" + path + "]: " + std::strerror(errno);
    return false;
  }
  uint32_t total = 0;
  std::vector<uint8_t> buf(size_t{1} << 16);
  for (;;) {
    const size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
    // The running total becomes the start of the next block, so the blocks chain into one sum; a
    // zero-byte read adds nothing.
    total = ByteSum({buf.data(), n}, total);
    // A short read ends the loop both at end of file and on a read error; the ferror check below
    // tells the two apart.
    if (n < buf.size()) break;
  }
  if (std::ferror(f.get())) {
    *error = "读取文件[" + path + "]失败";
    return false;
  }
  *sum = total;
  return true;
}

}  // namespace tessaly::online
