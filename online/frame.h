#pragma once
// The account service's frame: every request and every answer of the
// account and file channels travels as one frame.
//
//   offset 0  2 bytes  mark 3344 (0x0D10), little-endian
//   offset 2  4 bytes  byte sum of the data, 32-bit little-endian
//   offset 6  4 bytes  data length, 32-bit BIG-endian, at most kMaxFrameData
//   offset 10 length   data (a zlib stream of a MessagePack document)
//
// Invariants a reader of network bytes relies on:
// - the header is judged (mark, then length) before a single byte of the
//   data is stored, so a hostile length never reaches an allocation larger
//   than kMaxFrameData; the stream decoder's buffer grows with the bytes
//   received, not with the length announced;
// - the sum is checked over the complete data before the data is handed on;
// - a frame error is final for the connection: the decoder stays in its
//   error state and the caller closes the connection.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessaly::online {

inline constexpr uint16_t kFrameMark = 0x0D10;
inline constexpr size_t kFrameHeaderSize = 10;
inline constexpr uint32_t kMaxFrameData = 0xA00000;  // 10,485,760

// The texts a frame error carries, exactly as the user sees them.
inline constexpr char kBadHeaderText[] = "错误的包头数据,断开与服务器的连接";
inline constexpr char kBadLengthText[] = "错误的数据,断开与服务器的连接";
inline constexpr char kBadSumText[] = "错误的数据包，校验失败!";
// The sender's refusal of data above the limit, the limit filled in:
// "数据包太大,请在业务层分拆发送,最大数据包[10485760]!".
std::string FrameTooLargeText();

struct FrameHeader {
  uint32_t sum = 0;
  uint32_t length = 0;
};

// Writes the 10 header bytes for `data` into `out`. False (with
// FrameTooLargeText()) when the data exceeds kMaxFrameData.
bool WriteFrameHeader(std::span<const uint8_t> data, uint8_t out[kFrameHeaderSize],
                      std::string* error);

// Header followed by the data, ready to send. False with
// FrameTooLargeText() when the data exceeds kMaxFrameData.
bool EncodeFrame(std::span<const uint8_t> data, std::vector<uint8_t>* frame, std::string* error);

// Reads the 10 header bytes. False with kBadHeaderText when the mark is not
// 3344, with kBadLengthText when the length exceeds kMaxFrameData.
bool ParseFrameHeader(std::span<const uint8_t, kFrameHeaderSize> bytes, FrameHeader* header,
                      std::string* error);

// True when `data` has the header's length and sum; false with kBadSumText
// (a length mismatch is reported as a bad sum too: the data is not what the
// header promised).
bool CheckFrameData(const FrameHeader& header, std::span<const uint8_t> data, std::string* error);

// Incremental decoder for a byte stream (a socket reader feeds whatever
// arrived). It keeps at most one header and one frame's data; the data
// buffer grows only after the header has been accepted, and only with the
// bytes that arrived.
//
//   FrameDecoder d;
//   while (bytes arrive) {
//     std::span<const uint8_t> in = ...;
//     while (!in.empty()) {
//       size_t used = 0;
//       auto st = d.feed(in, &used);
//       in = in.subspan(used);
//       if (st == FrameDecoder::Status::Frame) handle(d.takeData());
//       else if (st == FrameDecoder::Status::Error) { report(d.error()); close; }
//     }
//   }
class FrameDecoder {
 public:
  enum class Status {
    NeedMore,  // every byte of `in` was taken; the frame is not complete yet
    Frame,     // a whole, checked frame is ready: takeData()
    Error,     // header or sum refused: error(); the connection must close
  };

  // Takes bytes from the front of `in`, never past the end of the current
  // frame (so bytes of the next frame stay with the caller); *used says how
  // many were taken. After Error every further call returns Error.
  Status feed(std::span<const uint8_t> in, size_t* used);

  // The data of the frame just completed; the decoder is then ready for the
  // next header.
  std::vector<uint8_t> takeData();

  // How many more bytes finish the part being read (the rest of the header,
  // or the rest of the data): a reader may ask its socket for exactly this.
  size_t wanted() const;

  // True when a frame has been started but is not finished (for telling a
  // clean close between frames from a cut one).
  bool midFrame() const { return headerFill_ > 0; }

  const std::string& error() const { return error_; }
  void reset();

 private:
  uint8_t header_[kFrameHeaderSize] = {};
  size_t headerFill_ = 0;
  bool haveHeader_ = false;
  bool failed_ = false;
  bool ready_ = false;
  FrameHeader parsed_;
  std::vector<uint8_t> data_;
  std::string error_;
};

}  // namespace tessaly::online
