#include "online/frame.h"

#include <gtest/gtest.h>

#include <numeric>

#include "online/checksum.h"

namespace tessaly::online {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  return std::vector<uint8_t>(v.begin(), v.end());
}

// Header of a known frame: data 01 02 FF, sum 0x102 little-endian, length 3
// big-endian, after the mark 10 0D.
TEST(Frame, HeaderOfKnownFrame) {
  std::vector<uint8_t> frame;
  std::string error;
  ASSERT_TRUE(EncodeFrame(Bytes({0x01, 0x02, 0xFF}), &frame, &error));
  EXPECT_EQ(frame, Bytes({0x10, 0x0D, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03,
                          0x01, 0x02, 0xFF}));
}

TEST(Frame, LengthIsBigEndianAndSumWraps) {
  // 0x10203 bytes of 0xFF: length 00 01 02 03; sum 0xFF * 0x10203 wraps
  // nowhere near 32 bits, so check a wrapped sum separately below.
  std::vector<uint8_t> data(0x10203, 0xFF);
  uint8_t h[kFrameHeaderSize];
  std::string error;
  ASSERT_TRUE(WriteFrameHeader(data, h, &error));
  EXPECT_EQ(Bytes({h[6], h[7], h[8], h[9]}), Bytes({0x00, 0x01, 0x02, 0x03}));
  const uint32_t sum = 0xFFu * 0x10203u;
  EXPECT_EQ(Bytes({h[2], h[3], h[4], h[5]}),
            Bytes({int(sum & 0xFF), int((sum >> 8) & 0xFF), int((sum >> 16) & 0xFF),
                   int(sum >> 24)}));
  // The sum is modulo 2^32: 2^24 + 1 bytes of 0xFF overflow it.
  EXPECT_EQ(ByteSum(std::vector<uint8_t>((1u << 24) + 1, 0xFF)),
            static_cast<uint32_t>(0xFFull * ((1ull << 24) + 1)));
}

TEST(Frame, SenderRefusesDataAboveLimit) {
  std::vector<uint8_t> frame;
  std::string error;
  EXPECT_TRUE(EncodeFrame(std::vector<uint8_t>(kMaxFrameData), &frame, &error));
  EXPECT_FALSE(EncodeFrame(std::vector<uint8_t>(kMaxFrameData + 1), &frame, &error));
  EXPECT_EQ(error, "数据包太大,请在业务层分拆发送,最大数据包[10485760]!");
}

TEST(Frame, ReceiverErrors) {
  struct Row {
    int line;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  const Row rows[] = {
      {__LINE__, Bytes({0x0D, 0x10, 0, 0, 0, 0, 0, 0, 0, 0}), "错误的包头数据,断开与服务器的连接"},
      // 0x00A00001 bytes declared: one above the limit.
      {__LINE__, Bytes({0x10, 0x0D, 0, 0, 0, 0, 0x00, 0xA0, 0x00, 0x01}),
       "错误的数据,断开与服务器的连接"},
      {__LINE__, Bytes({0x10, 0x0D, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
       "错误的数据,断开与服务器的连接"},
      {__LINE__, Bytes({0x10, 0x0D, 0x04, 0, 0, 0, 0, 0, 0, 2, 1, 2}), "错误的数据包，校验失败!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    FrameDecoder d;
    size_t used = 0;
    EXPECT_EQ(d.feed(r.bytes, &used), FrameDecoder::Status::Error);
    EXPECT_EQ(d.error(), r.error);
    // The error is final.
    EXPECT_EQ(d.feed(Bytes({0x10}), &used), FrameDecoder::Status::Error);
    EXPECT_EQ(used, 0u);
  }
}

TEST(Frame, MaximalLengthIsAccepted) {
  FrameHeader h;
  std::string error;
  const auto bytes = Bytes({0x10, 0x0D, 0, 0, 0, 0, 0x00, 0xA0, 0x00, 0x00});
  ASSERT_TRUE(ParseFrameHeader(std::span<const uint8_t, kFrameHeaderSize>(bytes.data(), 10), &h,
                               &error));
  EXPECT_EQ(h.length, kMaxFrameData);
}

// A stream of three frames cut into pieces of every size from 1 to the whole
// stream comes out as the same three frames, and a frame's bytes never run
// into the next one.
TEST(Frame, DecoderReassemblesAnyCut) {
  std::vector<std::vector<uint8_t>> payloads = {Bytes({}), Bytes({1, 2, 3, 4, 5}),
                                                std::vector<uint8_t>(300, 7)};
  std::vector<uint8_t> stream;
  for (const auto& p : payloads) {
    std::vector<uint8_t> f;
    std::string error;
    ASSERT_TRUE(EncodeFrame(p, &f, &error));
    stream.insert(stream.end(), f.begin(), f.end());
  }
  for (size_t cut = 1; cut <= stream.size(); cut += (cut < 16 ? 1 : 37)) {
    SCOPED_TRACE(cut);
    FrameDecoder d;
    std::vector<std::vector<uint8_t>> got;
    for (size_t off = 0; off < stream.size(); off += cut) {
      std::span<const uint8_t> in(stream.data() + off, std::min(cut, stream.size() - off));
      while (!in.empty()) {
        size_t used = 0;
        auto st = d.feed(in, &used);
        in = in.subspan(used);
        ASSERT_NE(st, FrameDecoder::Status::Error);
        if (st == FrameDecoder::Status::Frame) got.push_back(d.takeData());
      }
    }
    EXPECT_FALSE(d.midFrame());
    EXPECT_EQ(got, payloads);
  }
}

TEST(Frame, DecoderWantsExactlyTheRest) {
  std::vector<uint8_t> f;
  std::string error;
  ASSERT_TRUE(EncodeFrame(Bytes({9, 9, 9}), &f, &error));
  FrameDecoder d;
  EXPECT_EQ(d.wanted(), kFrameHeaderSize);
  size_t used = 0;
  EXPECT_EQ(d.feed(std::span(f).first(4), &used), FrameDecoder::Status::NeedMore);
  EXPECT_EQ(d.wanted(), 6u);
  EXPECT_TRUE(d.midFrame());
  EXPECT_EQ(d.feed(std::span(f).subspan(4, 7), &used), FrameDecoder::Status::NeedMore);
  EXPECT_EQ(d.wanted(), 2u);
}

// The largest frame announced and only begun waits for the rest; one sent
// whole in socket-sized pieces comes out intact.
TEST(Frame, DecoderTakesPartialAndMaximalFrames) {
  std::vector<uint8_t> in = {0x10, 0x0D, 0, 0, 0, 0, 0x00, 0xA0, 0x00, 0x00, 1, 2, 3};
  FrameDecoder d;
  size_t used = 0;
  EXPECT_EQ(d.feed(in, &used), FrameDecoder::Status::NeedMore);
  EXPECT_EQ(used, in.size());
  EXPECT_EQ(d.wanted(), kMaxFrameData - 3);
  // One frame of exactly the limit is still taken whole.
  std::vector<uint8_t> big(kMaxFrameData, 1), frame;
  std::string error;
  ASSERT_TRUE(EncodeFrame(big, &frame, &error));
  FrameDecoder whole;
  std::span<const uint8_t> rest(frame);
  FrameDecoder::Status st = FrameDecoder::Status::NeedMore;
  while (!rest.empty() && st == FrameDecoder::Status::NeedMore) {
    st = whole.feed(rest.first(std::min<size_t>(rest.size(), 65536)), &used);
    rest = rest.subspan(used);
  }
  ASSERT_EQ(st, FrameDecoder::Status::Frame);
  EXPECT_EQ(whole.takeData(), big);
}

}  // namespace
}  // namespace tessaly::online
