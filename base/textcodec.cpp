/*
 * Converts text between the program's UTF-8 and outside encodings: UTF-8 validation, GB18030 both
 * ways through iconv, UTF-16 detection and block-wise decoding, plus ASCII-only case folding and
 * trimming. The GB18030 conversions share Convert, which replaces undecodable bytes and keeps
 * going rather than failing. DecodeAnsiFile chains the pieces: SniffUtf16 first, then IsValidUtf8,
 * and GB18030 as the fallback. Utf16Decoder keeps a cut character in held_ between decode calls,
 * so the caller must pass last=true on the final block or that tail is never emitted.
 */
#include "base/textcodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace tessaly {
namespace {

// Converts with iconv; an undecodable byte is replaced and skipped.
std::string Convert(std::string_view in, const char* to, const char* from, std::string_view replacement) {
  std::string out;
  if (in.empty()) return out;
  iconv_t cd = iconv_open(to, from);
  // When iconv_open cannot build the converter, the input comes back unchanged rather than empty.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  out.resize(in.size() * 2 + 16);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  size_t used = 0;
  while (src_left > 0) {
    char* dst = out.data() + used;
    size_t dst_left = out.size() - used;
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    // iconv has advanced dst, so the byte count is taken again before the result is checked;
    // partial output from a failed call is kept.
    used = out.size() - dst_left;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else {
      // EILSEQ or EINVAL (a truncated sequence at the end): skip one byte.
      if (out.size() - used < replacement.size() + 4) out.resize(out.size() * 2);
      out.replace(used, replacement.size(), replacement);
      used += replacement.size();
      ++src;
      --src_left;
    }
  }
  // Flush any shift state.
  char* dst = out.data() + used;
  size_t dst_left = out.size() - used;
  // Null input asks iconv to write any closing shift sequence; `used` is updated again because
  // this may add bytes.
  iconv(cd, nullptr, nullptr, &dst, &dst_left);
  used = out.size() - dst_left;
  iconv_close(cd);
  out.resize(used);
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    // Fast path over ASCII, eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t w;
      __builtin_memcpy(&w, p + i, 8);
      // Any byte with its high bit set ends the fast path; memcpy reads eight bytes without an
      // aligned load.
      if (w & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    // C0, C1 and F5..FF are rejected as lead bytes because they can only start overlong forms or
    // values past U+10FFFF; 80..BF are continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    // For ED A0 80, cp grows 0x0D, 0x360, 0xD800, which the surrogate test below rejects.
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

bool HasUtf8Bom(std::string_view s) { return s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF"; }

std::string Gb18030ToUtf8(std::string_view bytes) { return Convert(bytes, "UTF-8", "GB18030", "\xEF\xBF\xBD"); }

std::string Utf8ToGb18030(std::string_view utf8) { return Convert(utf8, "GB18030", "UTF-8", "?"); }

Utf16Form SniffUtf16(std::string_view head, size_t* bomLength) {
  *bomLength = 0;
  if (head.size() >= 2 && head[0] == '\xFF' && head[1] == '\xFE') {
    *bomLength = 2;
    return Utf16Form::kLittleEndian;
  }
  if (head.size() >= 2 && head[0] == '\xFE' && head[1] == '\xFF') {
    *bomLength = 2;
    return Utf16Form::kBigEndian;
  }
  // Zero bytes at even and at odd offsets of the first few kilobytes. A
  // text of UTF-16 ASCII has one in every pair, all on one side; binary
  // garbage has them (if at all) on both sides.
  const size_t n = std::min<size_t>(head.size(), 4096) & ~size_t{1};
  size_t zeroEven = 0, zeroOdd = 0;
  for (size_t i = 0; i < n; i += 2) {
    zeroEven += head[i] == '\0';
    zeroOdd += head[i + 1] == '\0';
  }
  const size_t pairs = n / 2;
  // "AB" little-endian is 41 00 42 00: 2 pairs, zeroOdd 2, zeroEven 0, so 4 >= 2 and 0 <= 32 give
  // kLittleEndian.
  if (pairs >= 2 && zeroOdd * 2 >= pairs && zeroEven * 16 <= zeroOdd) return Utf16Form::kLittleEndian;
  if (pairs >= 2 && zeroEven * 2 >= pairs && zeroOdd * 16 <= zeroEven) return Utf16Form::kBigEndian;
  return Utf16Form::kNone;
}

Utf16Decoder::Utf16Decoder(Utf16Form form)
    : cd_(iconv_open("UTF-8", form == Utf16Form::kBigEndian ? "UTF-16BE" : "UTF-16LE")) {}

Utf16Decoder::~Utf16Decoder() {
  if (cd_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(cd_));
}

void Utf16Decoder::decode(std::string_view in, bool last, std::string* out) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string joined;
  if (!held_.empty()) {
    joined = held_;
    joined.append(in);
    in = joined;
    held_.clear();
  }
  // Bytes held from the last call have already been cleared here, so they are dropped too.
  if (cd_ == reinterpret_cast<void*>(-1)) return;  // no converter: nothing readable
  // UTF-16 gives at most three bytes of UTF-8 for two of its own.
  size_t used = out->size();
  // Ten input bytes are five units, reserving 5 * 3 + 8 = 23 bytes.
  out->resize(used + in.size() / 2 * 3 + 8);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = out->data() + used;
    size_t dstLeft = out->size() - used;
    const size_t r = iconv(static_cast<iconv_t>(cd_), &src, &srcLeft, &dst, &dstLeft);
    used = out->size() - dstLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out->resize(out->size() + srcLeft * 2 + 16);
      continue;
    }
    // The bytes before the cut character are already converted; only the unfinished tail waits for
    // the next block.
    if (errno == EINVAL && !last) {  // a character cut by the block's end
      held_.assign(src, srcLeft);
      break;
    }
    // An undecodable unit (or, at the end, a cut one): replaced, skipped.
    if (out->size() - used < kReplacement.size()) out->resize(out->size() + 16);
    out->replace(used, kReplacement.size(), kReplacement);
    used += kReplacement.size();
    // One unit, or a single odd byte at the end, is skipped, so the loop always moves forward.
    const size_t skip = std::min<size_t>(2, srcLeft);
    src += skip;
    srcLeft -= skip;
  }
  out->resize(used);
}

std::string DecodeAnsiFile(std::string_view bytes) {
  size_t bom = 0;
  // UTF-16 is tested first because UTF-16 text of ASCII characters, zero bytes included, is also
  // valid UTF-8 and would pass unchanged.
  if (const Utf16Form form = SniffUtf16(bytes, &bom); form != Utf16Form::kNone) {
    std::string out;
    Utf16Decoder(form).decode(bytes.substr(bom), true, &out);
    return out;
  }
  if (IsValidUtf8(bytes)) {
    // A BOM is dropped only on this path; IsValidUtf8 accepts EF BB BF as an ordinary character.
    if (HasUtf8Bom(bytes)) bytes.remove_prefix(3);
    return std::string(bytes);
  }
  return Gb18030ToUtf8(bytes);
}

std::string AsciiUpper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string AsciiLower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool AsciiIEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only A..Z are folded, so bytes of 0x80 and above must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool AsciiIStartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && AsciiIEquals(s.substr(0, prefix.size()), prefix);
}

std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace tessaly
