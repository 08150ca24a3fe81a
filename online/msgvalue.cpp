/*
 * Implements the document value as a variant, plus the MessagePack encoder and the bounded
 * decoder. Encoding walks the value recursively through Pack into a msgpack-cxx buffer. Decoding
 * runs msgpack-cxx's event parser with Builder as its visitor: Builder keeps a stack of open
 * containers, attaches each parsed value where the parser is and checks the depth and value limits
 * before storing anything. DecodeMsg fills a local root and moves it into *out only when the whole
 * input was one valid document, so *out is left alone on failure.
 */
#include "online/msgvalue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <msgpack.hpp>

namespace tessaly::online {

MsgValue MsgValue::boolean(bool v) {
  MsgValue m;
  m.v_ = v;
  return m;
}

// Example: integer(5) becomes UInt 5, the same as unsignedInteger(5), while integer(-5) stays Int;
// so the decoder's positive and negative events and values built by hand compare equal.
MsgValue MsgValue::integer(int64_t v) {
  if (v >= 0) return unsignedInteger(static_cast<uint64_t>(v));
  MsgValue m;
  m.v_ = v;
  return m;
}

MsgValue MsgValue::unsignedInteger(uint64_t v) {
  MsgValue m;
  m.v_ = v;
  return m;
}

MsgValue MsgValue::real(double v) {
  MsgValue m;
  m.v_ = v;
  return m;
}

MsgValue MsgValue::text(std::string v) {
  MsgValue m;
  m.v_ = std::move(v);
  return m;
}

MsgValue MsgValue::bytes(Bytes v) {
  MsgValue m;
  m.v_ = std::move(v);
  return m;
}

MsgValue MsgValue::array(Array v) {
  MsgValue m;
  m.v_ = std::move(v);
  return m;
}

MsgValue MsgValue::map(Map v) {
  MsgValue m;
  m.v_ = std::move(v);
  return m;
}

// Relies on the variant's alternatives being declared in the same order as Type's enumerators:
// monostate is Nil, bool is Bool, and so on.
MsgValue::Type MsgValue::type() const { return static_cast<Type>(v_.index()); }

std::optional<bool> MsgValue::asBool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

std::optional<int64_t> MsgValue::asInt64() const {
  if (auto* i = std::get_if<int64_t>(&v_)) return *i;
  if (auto* u = std::get_if<uint64_t>(&v_)) {
    // A UInt above the int64_t maximum, such as 2^63, has no signed view; asUInt64 still returns
    // it.
    if (*u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return static_cast<int64_t>(*u);
  }
  return std::nullopt;
}

std::optional<uint64_t> MsgValue::asUInt64() const {
  if (auto* u = std::get_if<uint64_t>(&v_)) return *u;
  if (auto* i = std::get_if<int64_t>(&v_)) {
    if (*i >= 0) return static_cast<uint64_t>(*i);
  }
  return std::nullopt;
}

std::optional<double> MsgValue::asDouble() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  return std::nullopt;
}

const std::string* MsgValue::asText() const { return std::get_if<std::string>(&v_); }
const MsgValue::Bytes* MsgValue::asBytes() const { return std::get_if<Bytes>(&v_); }
const MsgValue::Array* MsgValue::asArray() const { return std::get_if<Array>(&v_); }
const MsgValue::Map* MsgValue::asMap() const { return std::get_if<Map>(&v_); }
MsgValue::Array* MsgValue::asArray() { return std::get_if<Array>(&v_); }
MsgValue::Map* MsgValue::asMap() { return std::get_if<Map>(&v_); }

// Linear scan in stored order; a decoded map may hold a key twice, and only the first is ever
// returned.
const MsgValue* MsgValue::find(std::string_view key) const {
  const Map* m = asMap();
  if (!m) return nullptr;
  for (const auto& [k, v] : *m) {
    if (k == key) return &v;
  }
  return nullptr;
}

// Replaces the first matching entry in place, keeping its position; otherwise appends, so the
// build order is the encoded order.
MsgValue& MsgValue::set(std::string key, MsgValue value) {
  if (!asMap()) v_ = Map{};
  Map& m = *asMap();
  for (auto& [k, v] : m) {
    if (k == key) {
      v = std::move(value);
      return *this;
    }
  }
  m.emplace_back(std::move(key), std::move(value));
  return *this;
}

MsgValue& MsgValue::push(MsgValue value) {
  if (!asArray()) v_ = Array{};
  asArray()->push_back(std::move(value));
  return *this;
}

// Compares the variants, so the types must match too: Double 1.0 is not equal to UInt 1.
bool MsgValue::operator==(const MsgValue& other) const { return v_ == other.v_; }

namespace {

using Packer = msgpack::packer<msgpack::sbuffer>;

void Pack(msgpack::sbuffer& buf, Packer& pk, const MsgValue& v) {
  switch (v.type()) {
    case MsgValue::Type::Nil:
      pk.pack_nil();
      break;
    case MsgValue::Type::Bool:
      if (*v.asBool()) pk.pack_true(); else pk.pack_false();
      break;
    case MsgValue::Type::Int:
      pk.pack_int64(*v.asInt64());
      break;
    case MsgValue::Type::UInt:
      pk.pack_uint64(*v.asUInt64());
      break;
    case MsgValue::Type::Double: {
      // Written as float64 by hand: the packer turns whole-numbered doubles
      // into integers, and a double must read back as a double.
      uint64_t bits;
      const double d = *v.asDouble();
      std::memcpy(&bits, &d, sizeof bits);
      // Nine bytes: the MessagePack float64 marker, then the double's bit pattern, most
      // significant byte first whatever the host's byte order.
      char raw[9];
      raw[0] = static_cast<char>(0xCB);
      for (int i = 0; i < 8; ++i) raw[1 + i] = static_cast<char>(bits >> (8 * (7 - i)));
      buf.write(raw, sizeof raw);
      break;
    }
    case MsgValue::Type::Text: {
      const std::string& s = *v.asText();
      pk.pack_str(static_cast<uint32_t>(s.size()));
      pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
      break;
    }
    case MsgValue::Type::Bytes: {
      const auto& b = *v.asBytes();
      pk.pack_bin(static_cast<uint32_t>(b.size()));
      pk.pack_bin_body(reinterpret_cast<const char*>(b.data()), static_cast<uint32_t>(b.size()));
      break;
    }
    case MsgValue::Type::Array: {
      const auto& a = *v.asArray();
      pk.pack_array(static_cast<uint32_t>(a.size()));
      for (const auto& e : a) Pack(buf, pk, e);
      break;
    }
    case MsgValue::Type::Map: {
      const auto& m = *v.asMap();
      // Keys are always written as str, matching the decoder's rule that map keys are text.
      pk.pack_map(static_cast<uint32_t>(m.size()));
      for (const auto& [k, e] : m) {
        pk.pack_str(static_cast<uint32_t>(k.size()));
        pk.pack_str_body(k.data(), static_cast<uint32_t>(k.size()));
        Pack(buf, pk, e);
      }
      break;
    }
  }
}

}  // namespace

std::vector<uint8_t> EncodeMsg(const MsgValue& value) {
  msgpack::sbuffer buf;
  Packer pk(buf);
  Pack(buf, pk, value);
  const auto* p = reinterpret_cast<const uint8_t*>(buf.data());
  return std::vector<uint8_t>(p, p + buf.size());
}

namespace {

// Builds a MsgValue from msgpack-cxx's parser events. The parser itself
// stores nothing but its container stack, which cannot grow deeper than
// this visitor allows; every value stored here has been counted against
// the limits first.
class Builder : public msgpack::null_visitor {
 public:
  Builder(const MsgLimits& limits, size_t inputSize, MsgValue* root)
      : limits_(limits), inputSize_(inputSize), root_(root) {}

  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

  // Each visit method returns false to stop the parser; scalars go through place(), which counts
  // the value and then attaches it.
  bool visit_nil() { return place(MsgValue()); }
  bool visit_boolean(bool v) { return place(MsgValue::boolean(v)); }
  bool visit_positive_integer(uint64_t v) { return place(MsgValue::unsignedInteger(v)); }
  bool visit_negative_integer(int64_t v) { return place(MsgValue::integer(v)); }
  bool visit_float32(float v) { return visit_float64(v); }
  bool visit_float64(double v) {
    if (!std::isfinite(v)) return fail("数据包含无效的数值!");
    return place(MsgValue::real(v));
  }
  bool visit_str(const char* p, uint32_t size) {
    // Inside a map, between start_map_key and start_map_value, a string is the pending key: it is
    // counted but held in the open entry until its value arrives. Example: {"a":1} counts the map,
    // the key and the 1, three values.
    if (!stack_.empty() && stack_.back().inKey) {
      if (!count()) return false;
      stack_.back().key.assign(p, size);
      return true;
    }
    return place(MsgValue::text(std::string(p, size)));
  }
  bool visit_bin(const char* p, uint32_t size) {
    // The bytes are copied, and the whole blob counts as a single value; its size is bounded only
    // by the input.
    const auto* b = reinterpret_cast<const uint8_t*>(p);
    return place(MsgValue::bytes(MsgValue::Bytes(b, b + size)));
  }
  bool visit_ext(const char*, uint32_t) { return fail("数据包含不支持的类型!"); }

  bool start_array(uint32_t n) { return open(MsgValue::array(), n, 1); }
  bool start_map(uint32_t n) { return open(MsgValue::map(), n, 2); }
  bool end_array() { return close(); }
  bool end_map() { return close(); }
  bool start_map_key() {
    stack_.back().inKey = true;
    return true;
  }
  bool start_map_value() {
    stack_.back().inKey = false;
    return true;
  }

  // fail keeps only the first error text, so a reason already recorded by a visit method is not
  // replaced by the parser's later report.
  void parse_error(size_t, size_t) { fail("数据格式错误!"); }
  void insufficient_bytes(size_t, size_t) { fail("数据不完整!"); }

 private:
  struct Open {
    MsgValue* value;
    bool inKey = false;
    std::string key;
  };

  bool fail(const char* text) {
    if (error_.empty()) error_ = text;
    return false;
  }

  bool count() {
    if (++values_ > limits_.maxValues) return fail("数据包含的元素过多!");
    return true;
  }

  // Stores a value where the parser is: the root, the next array element,
  // or the value for the key just read.
  MsgValue* attach(MsgValue v) {
    if (stack_.empty()) {
      *root_ = std::move(v);
      return root_;
    }
    Open& top = stack_.back();
    // In key mode, a value that reaches here is not text (visit_str takes text keys), such as a
    // number or a container used as a key, so the document is refused.
    if (top.inKey) {
      fail("数据的键不是文本!");
      return nullptr;
    }
    if (auto* a = top.value->asArray()) {
      a->push_back(std::move(v));
      return &a->back();
    }
    // Not an array, so the top is a map; the pending key is moved into the entry and cleared for
    // the next pair.
    auto* m = top.value->asMap();
    m->emplace_back(std::move(top.key), std::move(v));
    top.key.clear();
    return &m->back().second;
  }

  bool place(MsgValue v) {
    if (!count()) return false;
    return attach(std::move(v)) != nullptr;
  }

  // `perEntry` is the least number of encoded values (so of input bytes)
  // each declared entry needs: a declared count the input cannot hold is
  // refused before any room is made for it.
  bool open(MsgValue v, uint32_t n, size_t perEntry) {
    if (!count()) return false;
    if (stack_.size() >= limits_.maxDepth) return fail("数据嵌套过深!");
    // Example: a map declaring 1000 entries needs at least 2000 more bytes, so a 100-byte input is
    // refused here; the second test keeps the declared entries within what remains of maxValues.
    // values_ has just passed count() and is at most maxValues, so the subtraction cannot wrap.
    if (static_cast<uint64_t>(n) * perEntry > inputSize_ ||
        static_cast<uint64_t>(n) * perEntry > limits_.maxValues - values_)
      return fail("数据包含的元素过多!");
    // Only the innermost open container grows while it is open, so each pointer held on the stack
    // stays valid until its container closes.
    MsgValue* slot = attach(std::move(v));
    if (!slot) return false;
    // Room for a few entries only: deeper containers each declaring the
    // whole budget must not reserve it all at once; the rest grows with the
    // entries really read.
    const size_t room = std::min<size_t>(n, 256);
    if (auto* a = slot->asArray()) a->reserve(room);
    else slot->asMap()->reserve(room);
    stack_.push_back(Open{slot, false, {}});
    return true;
  }

  bool close() {
    stack_.pop_back();
    return true;
  }

  const MsgLimits& limits_;
  size_t inputSize_;
  MsgValue* root_;
  size_t values_ = 0;
  std::vector<Open> stack_;
  std::string error_;
};

}  // namespace

bool DecodeMsg(std::span<const uint8_t> bytes, const MsgLimits& limits, MsgValue* out,
               std::string* error) {
  MsgValue root;
  Builder builder(limits, bytes.size(), &root);
  size_t off = 0;
  bool ok = false;
  try {
    ok = msgpack::parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), off, builder);
  } catch (const std::exception&) {
    // msgpack-cxx reports a few malformed inputs by throwing; nothing of
    // ours throws past this point.
    ok = false;
  }
  if (!ok || builder.failed()) {
    *error = builder.failed() ? builder.error() : "数据格式错误!";
    return false;
  }
  // The parser stops after one document; bytes left over mean something follows it, which is
  // refused.
  if (off != bytes.size()) {
    *error = "数据格式错误!";
    return false;
  }
  *out = std::move(root);
  return true;
}

}  // namespace tessaly::online
