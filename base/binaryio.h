#pragma once
// Little-endian field-by-field reading and writing of stored records.
// Records are never cast from memory: every field has its explicit offset,
// and a read that would pass the end of the data fails instead of reading
// past it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessaly {

class BinaryReader {
 public:
  explicit BinaryReader(std::span<const uint8_t> data) : data_(data) {}

  size_t pos() const { return pos_; }
  size_t size() const { return data_.size(); }
  size_t remaining() const { return data_.size() - pos_; }
  // False once any read or seek went out of bounds; later reads return 0.
  bool ok() const { return ok_; }

  bool seek(size_t pos);
  bool skip(size_t n);

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  int32_t i32();
  int64_t i64();
  float f32();
  double f64();
  // n raw bytes (for fixed-width one-byte character fields).
  std::string bytes(size_t n);

 private:
  bool take(size_t n, const uint8_t** p);

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

class BinaryWriter {
 public:
  const std::vector<uint8_t>& data() const { return out_; }
  std::vector<uint8_t> take() { return std::move(out_); }
  size_t size() const { return out_.size(); }

  void u8(uint8_t v);
  void u16(uint16_t v);
  void u32(uint32_t v);
  void i32(int32_t v);
  void i64(int64_t v);
  void f32(float v);
  void f64(double v);
  // Writes exactly n bytes: the text cut to n, padded with zero bytes.
  void fixedText(const std::string& s, size_t n);
  void zeros(size_t n);

 private:
  std::vector<uint8_t> out_;
};

}  // namespace tessaly
