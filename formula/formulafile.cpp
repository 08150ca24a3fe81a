/*
 * Reads and writes formula files. Reading refuses files above the size cap, decodes the Base64,
 * strips trailing zero bytes and converts the result with DecodeAnsiFile. Writing converts UTF-8
 * to GB18030 before the Base64 encoding.
 */
#include "formula/formulafile.h"

#include "base/base64.h"
#include "base/programfolder.h"
#include "base/textcodec.h"

namespace tessaly {

bool ReadFormulaFile(const std::string& path, std::string* text) {
  std::string content;
  if (!ReadWholeFile(path, &content, nullptr, kMaxFormulaFileBytes)) return false;
  std::string bytes = Base64Decode(content);
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  *text = DecodeAnsiFile(bytes);
  return true;
}

std::string EncodeFormulaFile(std::string_view text) { return Base64Encode(Utf8ToGb18030(text)); }

std::string FormulaFileSource(std::string_view text) {
  std::string source;
  // Reserves about one extra byte in eight for the line breaks inserted after each ";".
  source.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\r' || c == '\n') continue;
    source += c;
    if (c == ';') source += '\n';
  }
  return source;
}

}  // namespace tessaly
