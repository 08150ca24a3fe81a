/*
 * Reads and writes little-endian binary values over a byte buffer. The reader keeps a position and
 * a failure flag. Any read or seek past the end clears the flag for good, and every later read
 * yields zero or an empty string. The writer only appends, with no failure path.
 */
#include "base/binaryio.h"

#include <bit>
#include <cstring>

namespace tessaly {

bool BinaryReader::take(size_t n, const uint8_t** p) {
  // Comparing n with the bytes left, rather than pos_ + n with the size, cannot overflow, since
  // pos_ never passes the size.
  if (!ok_ || n > data_.size() - pos_) {
    ok_ = false;
    return false;
  }
  *p = data_.data() + pos_;
  pos_ += n;
  return true;
}

bool BinaryReader::seek(size_t pos) {
  // Seeking to exactly the end is allowed, and a later read of one or more bytes then fails.
  if (!ok_ || pos > data_.size()) {
    ok_ = false;
    return false;
  }
  pos_ = pos;
  return true;
}

bool BinaryReader::skip(size_t n) {
  const uint8_t* p;
  return take(n, &p);
}

uint8_t BinaryReader::u8() {
  const uint8_t* p;
  return take(1, &p) ? p[0] : 0;
}

uint16_t BinaryReader::u16() {
  const uint8_t* p;
  if (!take(2, &p)) return 0;
  // Bytes 0x34 0x12 read as 0x1234.
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t BinaryReader::u32() {
  const uint8_t* p;
  if (!take(4, &p)) return 0;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int32_t BinaryReader::i32() { return static_cast<int32_t>(u32()); }

int64_t BinaryReader::i64() {
  uint64_t lo = u32();
  uint64_t hi = u32();
  // The low word comes first, matching i64 in the writer.
  return static_cast<int64_t>(lo | (hi << 32));
}

float BinaryReader::f32() { return std::bit_cast<float>(u32()); }

double BinaryReader::f64() {
  uint64_t lo = u32();
  uint64_t hi = u32();
  return std::bit_cast<double>(lo | (hi << 32));
}

std::string BinaryReader::bytes(size_t n) {
  const uint8_t* p;
  if (!take(n, &p)) return {};
  return std::string(reinterpret_cast<const char*>(p), n);
}

void BinaryWriter::u8(uint8_t v) { out_.push_back(v); }

void BinaryWriter::u16(uint16_t v) {
  out_.push_back(static_cast<uint8_t>(v));
  out_.push_back(static_cast<uint8_t>(v >> 8));
}

void BinaryWriter::u32(uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void BinaryWriter::i32(int32_t v) { u32(static_cast<uint32_t>(v)); }

void BinaryWriter::i64(int64_t v) {
  const uint64_t u = static_cast<uint64_t>(v);
  u32(static_cast<uint32_t>(u));
  u32(static_cast<uint32_t>(u >> 32));
}

void BinaryWriter::f32(float v) { u32(std::bit_cast<uint32_t>(v)); }

void BinaryWriter::f64(double v) {
  const uint64_t u = std::bit_cast<uint64_t>(v);
  u32(static_cast<uint32_t>(u));
  u32(static_cast<uint32_t>(u >> 32));
}

// The field is always n bytes: "ab" with n = 4 writes a, b and two zeros, while "abcdef" writes
// only abcd.
void BinaryWriter::fixedText(const std::string& s, size_t n) {
  const size_t k = s.size() < n ? s.size() : n;
  out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(k));
  zeros(n - k);
}

void BinaryWriter::zeros(size_t n) { out_.insert(out_.end(), n, 0); }

}  // namespace tessaly
