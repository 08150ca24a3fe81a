#include "market/quoteline.h"

#include <cstring>

#include "base/cformat.h"
#include "base/textcodec.h"

namespace tessaly {
namespace {

constexpr int kMaxFields = 9;

// Date and time fields are short strings of at most 16 characters: a
// longer text is cut before it is read as a number.
int32_t ReadStamp(std::string_view field) {
  if (field.size() > 16) field = field.substr(0, 16);
  double v;
  if (!ParseNumber(field, &v)) return 0;
  // Beyond any real date the number has no meaning; it reads as 0 like
  // any other unreadable stamp rather than overflowing.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int32_t>(v);  // truncates toward zero
}

double ReadValue(std::string_view field) { return NumberOr(field, 0.0); }

}  // namespace

Price ParseBarLine(std::string_view line, int row, bool* ok) {
  std::string_view f[kMaxFields];
  int n = 0;
  size_t start = 0;
  while (true) {
    size_t comma = line.find(',', start);
    std::string_view field = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    size_t sp = 0;
    while (sp < field.size() && field[sp] == ' ') ++sp;
    if (n < kMaxFields) f[n] = field.substr(sp);
    ++n;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
    if (n > kMaxFields) break;  // already too many fields: a bad line
  }

  Price p;
  p.nindex = row;
  if (n < 7 || n > kMaxFields) {
    if (ok) *ok = false;
    return p;
  }
  if (ok) *ok = true;
  int i = 0;
  p.Srq = ReadStamp(f[i++]);
  p.Ssj = n == 7 ? 1500 : ReadStamp(f[i++]);
  p.Spk = ReadValue(f[i++]);
  p.Spg = ReadValue(f[i++]);
  p.Spd = ReadValue(f[i++]);
  p.Sps = ReadValue(f[i++]);
  p.Scjl = ReadValue(f[i++]);
  p.Scje = ReadValue(f[i++]);
  return p;
}

void SplitLines(std::string_view text, std::vector<std::string_view>* lines) {
  lines->clear();
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* q = p;
    // memchr finds the common LF quickly; a lone CR ends a line too.
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* stop = lf ? lf : end;
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(stop - p)));
    if (cr) {
      q = cr;
      lines->emplace_back(p, static_cast<size_t>(q - p));
      p = q + 1;
      if (p < end && *p == '\n') ++p;
    } else {
      lines->emplace_back(p, static_cast<size_t>(stop - p));
      p = lf ? lf + 1 : end;
    }
  }
}

bool IsFooterLine(std::string_view line, bool utf8) {
  static const char kMark[] = "通达信";
  if (utf8) return line.find(kMark) != std::string_view::npos;
  // Only lines with non-ASCII bytes can hold the mark; don't convert the rest.
  bool ascii = true;
  for (char c : line) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) return false;
  return Gb18030ToUtf8(line).find(kMark) != std::string::npos;
}

}  // namespace tessaly
