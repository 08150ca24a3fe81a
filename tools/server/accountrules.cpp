/*
 * Checks account fields before the server accepts them. A hand-written UTF-8 decoder walks the
 * text one code point at a time, counts them, and rejects malformed, truncated, overlong,
 * surrogate or out-of-range sequences as well as control characters. The name, password and
 * contact checks build on it and on byte limits. Each returns an empty text on success, or else
 * the message for the user.
 */
#include "accountrules.h"

#include <cstdint>

#include "online/accounttext.h"

namespace tessaly::server {

bool PrintableUtf8(std::string_view text, std::size_t* chars) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    uint32_t cp;
    std::size_t len;
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      len = 4;
    } else {
      return false;
    }
    // A lead byte whose sequence runs past the end of the text is refused.
    if (i + len > text.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by length, these are the smallest code points that need that many bytes, which
    // rejects overlong forms: C0 80 decodes to 0 with length 2, and 0 is below 0x80.
    static constexpr uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // This rejects C0 controls (below 0x20), DEL (0x7F) and the C1 range 0x80..0x9F.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
    i += len;
    ++count;
  }
  if (chars) *chars = count;
  return true;
}

std::string CheckAccountName(std::string_view name) {
  static const std::string kBad =
      "用户名不能为空，不能超过32个字符，不能以空格开头或结尾，也不能包含 , / \\ : * ? \" < > | 等字符！";
  std::size_t chars = 0;
  // chars counts code points, not bytes, so the limit of 32 holds for letters of any script.
  if (name.empty() || !PrintableUtf8(name, &chars) || chars > kMaxNameChars) return kBad;
  if (name.front() == ' ' || name.back() == ' ' || name == "." || name == "..") return kBad;
  // A byte-wise scan is enough: UTF-8 multibyte sequences contain no ASCII bytes, so only real
  // ASCII characters can match.
  for (char c : name)
    if (std::string_view(",/\\:*?\"<>|").find(c) != std::string_view::npos) return kBad;
  return {};
}

std::string CheckNewPassword(std::string_view password) {
  if (password.empty()) return "密码不能为空！";
  // This limit is in bytes, unlike the name's limit in characters.
  if (password.size() > kMaxPasswordBytes) return "密码不能超过128个字节！";
  if (password.find(',') != std::string_view::npos) return online::kCommaInPasswordText;
  if (password.find('\0') != std::string_view::npos) return "密码不能包含空字符！";
  return {};
}

std::string CheckContactField(std::string_view value) {
  if (value.empty()) return "带*标记的项目不能为空！";
  if (value.size() > kMaxFieldBytes || !PrintableUtf8(value)) return "QQ、电话和邮箱不能超过128个字节，也不能包含控制字符！";
  return {};
}

}  // namespace tessaly::server
