#pragma once
// Our model of a MessagePack document: nil, boolean, signed and unsigned
// 64-bit integers, double, text, bytes, arrays, and maps with text keys
// (kept in their order). Extension types and maps with other keys are not
// part of the account service and are refused when decoding.
//
// Decoding is bounded: nesting depth, the total number of values and the
// declared sizes are checked before anything is stored, so a document of n
// bytes never costs more than a small multiple of n in memory and never
// more than the limits allow. Encoding uses msgpack-cxx's packer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessaly::online {

class MsgValue {
 public:
  enum class Type { Nil, Bool, Int, UInt, Double, Text, Bytes, Array, Map };
  using Array = std::vector<MsgValue>;
  using Map = std::vector<std::pair<std::string, MsgValue>>;
  using Bytes = std::vector<uint8_t>;

  MsgValue() = default;  // nil
  static MsgValue boolean(bool v);
  // Non-negative values are stored as UInt, negative ones as Int, so that
  // equal numbers compare equal whichever way they were made.
  static MsgValue integer(int64_t v);
  static MsgValue unsignedInteger(uint64_t v);
  static MsgValue real(double v);
  static MsgValue text(std::string v);
  static MsgValue bytes(Bytes v);
  static MsgValue array(Array v = {});
  static MsgValue map(Map v = {});

  Type type() const;
  bool isNil() const { return type() == Type::Nil; }
  bool isMap() const { return type() == Type::Map; }

  // Typed views; nullopt / nullptr when the value has another type.
  std::optional<bool> asBool() const;
  // Int, or UInt that fits in int64_t.
  std::optional<int64_t> asInt64() const;
  // UInt, or Int that is not negative.
  std::optional<uint64_t> asUInt64() const;
  std::optional<double> asDouble() const;  // Double only
  const std::string* asText() const;
  const Bytes* asBytes() const;
  const Array* asArray() const;
  const Map* asMap() const;
  Array* asArray();
  Map* asMap();

  // Map member by key (the first one when a key repeats); nullptr when this
  // is not a map or has no such key.
  const MsgValue* find(std::string_view key) const;

  // Map builders: set() replaces an existing key or appends; on a value that
  // is not a map it first turns it into an empty map. Both return *this so
  // documents read as they look:
  //   MsgValue::map().set("cmd", MsgValue::map().set("index", MsgValue::integer(3)))
  MsgValue& set(std::string key, MsgValue value);
  // Array builder: turns a non-array into an empty array first.
  MsgValue& push(MsgValue value);

  bool operator==(const MsgValue& other) const;

 private:
  std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, Bytes, Array, Map> v_;
};

struct MsgLimits {
  size_t maxDepth = 32;         // arrays/maps inside one another
  size_t maxValues = 1u << 16;  // every value counted, keys included
};

std::vector<uint8_t> EncodeMsg(const MsgValue& value);

// Decodes exactly one document filling the whole input. False with a
// message when the bytes are truncated or malformed, when something
// follows the document, when a limit is passed, for an extension type, a
// non-text map key or a non-finite float.
bool DecodeMsg(std::span<const uint8_t> bytes, const MsgLimits& limits, MsgValue* out,
               std::string* error);

}  // namespace tessaly::online
