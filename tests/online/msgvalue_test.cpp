#include "online/msgvalue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessaly::online {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  return std::vector<uint8_t>(v.begin(), v.end());
}

bool Decode(const std::vector<uint8_t>& bytes, MsgValue* out, std::string* error,
            MsgLimits limits = {}) {
  return DecodeMsg(bytes, limits, out, error);
}

TEST(MsgValue, RoundTripOfEveryType) {
  MsgValue doc = MsgValue::map()
                     .set("nil", MsgValue())
                     .set("t", MsgValue::boolean(true))
                     .set("neg", MsgValue::integer(std::numeric_limits<int64_t>::min()))
                     .set("big", MsgValue::unsignedInteger(std::numeric_limits<uint64_t>::max()))
                     .set("d", MsgValue::real(-2.5))
                     .set("whole", MsgValue::real(3.0))
                     .set("s", MsgValue::text("交易日志"))
                     .set("b", MsgValue::bytes({0, 1, 255}))
                     .set("a", MsgValue::array().push(MsgValue::integer(1)).push(MsgValue::array()))
                     .set("m", MsgValue::map());
  MsgValue back;
  std::string error;
  ASSERT_TRUE(Decode(EncodeMsg(doc), &back, &error)) << error;
  EXPECT_EQ(back, doc);
  EXPECT_EQ(back.find("neg")->asInt64(), std::numeric_limits<int64_t>::min());
  EXPECT_FALSE(back.find("big")->asInt64());
  EXPECT_EQ(*back.find("s")->asText(), "交易日志");
  // A whole-numbered double stays a double (msgpack-cxx would pack it as
  // an integer).
  EXPECT_EQ(back.find("whole")->asDouble(), 3.0);
}

// What other encoders write: the smallest forms (fixint, fixstr, fixmap),
// float32, a map keyed by text written as str8. The same numbers compare
// equal however they were encoded.
TEST(MsgValue, ReadsForeignEncodings) {
  MsgValue v;
  std::string error;
  // {"a": 5, "b": -1, "c": float32 1.5}
  ASSERT_TRUE(Decode(Bytes({0x83, 0xA1, 'a', 0x05, 0xD9, 0x01, 'b', 0xFF, 0xA1, 'c', 0xCA, 0x3F,
                            0xC0, 0x00, 0x00}),
                     &v, &error))
      << error;
  EXPECT_EQ(*v.find("a"), MsgValue::integer(5));
  EXPECT_EQ(v.find("a")->asInt64(), 5);
  EXPECT_EQ(v.find("b")->asInt64(), -1);
  EXPECT_EQ(v.find("c")->asDouble(), 1.5);
  // int64 written for a small positive value.
  ASSERT_TRUE(Decode(Bytes({0xD3, 0, 0, 0, 0, 0, 0, 0, 7}), &v, &error));
  EXPECT_EQ(v.asInt64(), 7);
}

TEST(MsgValue, MalformedAndHostileInputRefused) {
  std::vector<uint8_t> deep(40, 0x91);  // [[[[...
  deep.push_back(0xC0);
  std::vector<uint8_t> wide = {0x93, 0xC0, 0xC0, 0xC0};  // 3 nils: 4 values
  struct Row {
    int line;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  const Row rows[] = {
      {__LINE__, {}, "数据不完整!"},
      {__LINE__, Bytes({0x92, 0x01}), "数据不完整!"},
      {__LINE__, Bytes({0xA5, 'a', 'b'}), "数据不完整!"},
      // array32 declaring 4 billion entries in 5 bytes: refused before any room is made.
      {__LINE__, Bytes({0xDD, 0xFF, 0xFF, 0xFF, 0xFF}), "数据包含的元素过多!"},
      {__LINE__, Bytes({0xDF, 0x7F, 0xFF, 0xFF, 0xFF}), "数据包含的元素过多!"},
      // bin32 declaring 4 GiB.
      {__LINE__, Bytes({0xC6, 0xFF, 0xFF, 0xFF, 0xFF, 0}), "数据不完整!"},
      {__LINE__, deep, "数据嵌套过深!"},
      {__LINE__, Bytes({0x81, 0x01, 0x02}), "数据的键不是文本!"},
      {__LINE__, Bytes({0x81, 0x90, 0x02}), "数据的键不是文本!"},
      {__LINE__, Bytes({0xD4, 0x01, 0x00}), "数据包含不支持的类型!"},
      {__LINE__, Bytes({0xCB, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0}), "数据包含无效的数值!"},
      {__LINE__, Bytes({0xCA, 0x7F, 0x80, 0, 0}), "数据包含无效的数值!"},
      {__LINE__, Bytes({0xC1}), "数据格式错误!"},
      {__LINE__, Bytes({0xC0, 0xC0}), "数据格式错误!"},  // something after the document
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    MsgValue v = MsgValue::text("untouched");
    std::string error;
    EXPECT_FALSE(Decode(r.bytes, &v, &error));
    EXPECT_EQ(error, r.error);
    EXPECT_EQ(v, MsgValue::text("untouched"));
  }
  MsgValue v;
  std::string error;
  EXPECT_TRUE(Decode(wide, &v, &error, {32, 4}));
  EXPECT_FALSE(Decode(wide, &v, &error, {32, 3}));
  EXPECT_EQ(error, "数据包含的元素过多!");
  EXPECT_TRUE(Decode(std::vector<uint8_t>(deep.begin() + 8, deep.end()), &v, &error))
      << "32 levels are allowed";
}

TEST(MsgValue, BuildersAndLookups) {
  MsgValue m = MsgValue::map().set("k", MsgValue::integer(1)).set("k", MsgValue::integer(2));
  ASSERT_EQ(m.asMap()->size(), 1u);
  EXPECT_EQ(m.find("k")->asInt64(), 2);
  EXPECT_EQ(m.find("missing"), nullptr);
  EXPECT_EQ(MsgValue::integer(3).find("k"), nullptr);
  EXPECT_EQ(MsgValue::integer(-1).asUInt64(), std::nullopt);
  EXPECT_EQ(MsgValue::integer(7), MsgValue::unsignedInteger(7));
  EXPECT_FALSE(MsgValue::text("1").asInt64());
  // A repeated key in decoded input: the first one is what find() gives.
  MsgValue v;
  std::string error;
  ASSERT_TRUE(Decode(Bytes({0x82, 0xA1, 'k', 0x01, 0xA1, 'k', 0x02}), &v, &error));
  EXPECT_EQ(v.find("k")->asInt64(), 1);
}

}  // namespace
}  // namespace tessaly::online
