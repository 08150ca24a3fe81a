#include "base/cformat.h"

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace tessaly {
namespace {

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

// Switches the calling thread to the "C" locale for the scope.
class CLocaleScope {
 public:
  CLocaleScope() : old_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(old_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t old_;
};

}  // namespace

std::string CFormat(const char* fmt, ...) {
  CLocaleScope scope;
  char small[128];
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  std::string out;
  if (n < 0) {
    va_end(ap2);
    return out;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
  } else {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, ap2);
    out.resize(static_cast<size_t>(n));
  }
  va_end(ap2);
  return out;
}

std::string Fixed4(double v) { return CFormat("%.4f", v); }

bool ParseNumber(std::string_view text, double* out) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  if (b < e && text[b] == '+') {
    ++b;
    // "+-1" is not a number.
    if (b < e && text[b] == '-') return false;
  }
  if (b == e) return false;
  // from_chars also takes "inf" and "nan"; a number here starts with a digit,
  // a point or a minus sign followed by one of those.
  size_t first = b + (text[b] == '-' ? 1 : 0);
  if (first >= e || !((text[first] >= '0' && text[first] <= '9') || text[first] == '.')) return false;
  double v = 0;
  auto r = std::from_chars(text.data() + b, text.data() + e, v, std::chars_format::general);
  if (r.ptr != text.data() + e) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: from_chars leaves v alone. strtod tells them
    // apart: an overflow (HUGE_VAL) is no number the program can hold, so the
    // text is unreadable; an underflow reads as the denormal or zero.
    std::string copy(text.substr(b, e - b));
    CLocaleScope scope;
    v = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(v)) return false;
  } else if (r.ec != std::errc()) {
    return false;
  }
  *out = v;
  return true;
}

double NumberOr(std::string_view text, double fallback) {
  double v;
  return ParseNumber(text, &v) ? v : fallback;
}

}  // namespace tessaly
