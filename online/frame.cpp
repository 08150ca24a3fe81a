/*
 * Encodes and decodes account-service frames. The free functions build the header for outgoing
 * data and judge an incoming header and its data. FrameDecoder applies those same checks to a byte
 * stream arriving in slices of any size. It moves from filling the header, to filling the data, to
 * holding a finished frame until takeData() clears it; an error sticks until reset().
 */
#include "online/frame.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "online/checksum.h"

namespace tessaly::online {

std::string FrameTooLargeText() {
  return "数据包太大,请在业务层分拆发送,最大数据包[" + std::to_string(kMaxFrameData) + "]!";
}

bool WriteFrameHeader(std::span<const uint8_t> data, uint8_t out[kFrameHeaderSize],
                      std::string* error) {
  if (data.size() > kMaxFrameData) {
    *error = FrameTooLargeText();
    return false;
  }
  const uint32_t sum = ByteSum(data);
  const auto length = static_cast<uint32_t>(data.size());
  // Mark and sum are little-endian and the length big-endian. The mark becomes bytes 10 0D, and a
  // length of 300 (0x12C) fills bytes 6..9 with 00 00 01 2C.
  out[0] = kFrameMark & 0xFF;
  out[1] = kFrameMark >> 8;
  for (int i = 0; i < 4; ++i) out[2 + i] = static_cast<uint8_t>(sum >> (8 * i));
  for (int i = 0; i < 4; ++i) out[6 + i] = static_cast<uint8_t>(length >> (8 * (3 - i)));
  return true;
}

bool EncodeFrame(std::span<const uint8_t> data, std::vector<uint8_t>* frame, std::string* error) {
  uint8_t header[kFrameHeaderSize];
  // The header is built first, so a refused frame leaves *frame untouched.
  if (!WriteFrameHeader(data, header, error)) return false;
  frame->clear();
  frame->reserve(kFrameHeaderSize + data.size());
  frame->insert(frame->end(), header, header + kFrameHeaderSize);
  frame->insert(frame->end(), data.begin(), data.end());
  return true;
}

bool ParseFrameHeader(std::span<const uint8_t, kFrameHeaderSize> b, FrameHeader* header,
                      std::string* error) {
  const uint16_t mark = static_cast<uint16_t>(b[0] | (b[1] << 8));
  if (mark != kFrameMark) {
    *error = kBadHeaderText;
    return false;
  }
  uint32_t sum = 0, length = 0;
  for (int i = 0; i < 4; ++i) sum |= static_cast<uint32_t>(b[2 + i]) << (8 * i);
  for (int i = 0; i < 4; ++i) length = (length << 8) | b[6 + i];
  if (length > kMaxFrameData) {
    *error = kBadLengthText;
    return false;
  }
  header->sum = sum;
  header->length = length;
  return true;
}

bool CheckFrameData(const FrameHeader& header, std::span<const uint8_t> data, std::string* error) {
  if (data.size() != header.length || ByteSum(data) != header.sum) {
    *error = kBadSumText;
    return false;
  }
  return true;
}

FrameDecoder::Status FrameDecoder::feed(std::span<const uint8_t> in, size_t* used) {
  *used = 0;
  if (failed_) return Status::Error;
  // A completed frame not yet taken is handed over before anything else.
  if (ready_) return Status::Frame;
  size_t pos = 0;
  if (!haveHeader_) {
    // Only the missing header bytes are taken, which leaves the rest of `in` for the data.
    const size_t n = std::min(kFrameHeaderSize - headerFill_, in.size());
    std::memcpy(header_ + headerFill_, in.data(), n);
    headerFill_ += n;
    pos += n;
    if (headerFill_ < kFrameHeaderSize) {
      *used = pos;
      return Status::NeedMore;
    }
    if (!ParseFrameHeader(std::span<const uint8_t, kFrameHeaderSize>(header_), &parsed_,
                          &error_)) {
      failed_ = true;
      *used = pos;
      return Status::Error;
    }
    haveHeader_ = true;
    data_.clear();
  }
  // The count is capped at the declared length, so bytes of the next frame are never taken; a
  // zero-length frame takes nothing and goes straight to the sum check.
  const size_t n = std::min<size_t>(parsed_.length - data_.size(), in.size() - pos);
  // Room grows with the bytes that really arrived (doubling, never past the
  // declared length), so a peer announcing 10 MiB and sending nothing holds
  // no more than what it sent.
  if (data_.size() + n > data_.capacity()) {
    // For a declared 10,485,760 bytes, with a first slice of 100 into an empty buffer, the reserve
    // is min(10485760, max(100, 0, 4096)) = 4096, and later growth doubles it.
    data_.reserve(std::min<size_t>(parsed_.length,
                                   std::max({data_.size() + n, data_.capacity() * 2, size_t{4096}})));
  }
  data_.insert(data_.end(), in.begin() + pos, in.begin() + pos + n);
  pos += n;
  *used = pos;
  if (data_.size() < parsed_.length) return Status::NeedMore;
  if (!CheckFrameData(parsed_, data_, &error_)) {
    failed_ = true;
    return Status::Error;
  }
  ready_ = true;
  return Status::Frame;
}

std::vector<uint8_t> FrameDecoder::takeData() {
  assert(ready_);
  std::vector<uint8_t> out = std::move(data_);
  // The buffer is reassigned after the move, so the next frame starts from a known empty buffer.
  // failed_ needs no reset, since it is never set while a frame is ready.
  data_ = {};
  ready_ = false;
  haveHeader_ = false;
  headerFill_ = 0;
  return out;
}

size_t FrameDecoder::wanted() const {
  if (failed_ || ready_) return 0;
  if (!haveHeader_) return kFrameHeaderSize - headerFill_;
  return parsed_.length - data_.size();
}

void FrameDecoder::reset() { *this = FrameDecoder(); }

}  // namespace tessaly::online
