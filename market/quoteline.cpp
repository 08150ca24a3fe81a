#include "market/quoteline.h"

#include <cstring>

#include "base/cformat.h"
#include "base/textcodec.h"

namespace tessaly {
namespace {

constexpr int kMaxFields = 9;
// Date and time fields are short strings of at most 16 characters: a
// longer text is cut before it is read as a number.
constexpr size_t kStampChars = 16;

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

int32_t StampOf(double v) {
  // Beyond any real date the number has no meaning; it reads as 0 like
  // any other unreadable stamp rather than overflowing.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int32_t>(v);  // truncates toward zero
}

// The field values of a good line (7 to 9 fields) as a bar: 7 fields have
// no time (1500), a ninth is ignored.
void LayOutBar(const double* v, int n, Price* p) {
  int i = 0;
  p->Srq = StampOf(v[i++]);
  p->Ssj = n == 7 ? 1500 : StampOf(v[i++]);
  p->Spk = v[i++];
  p->Spg = v[i++];
  p->Spd = v[i++];
  p->Sps = v[i++];
  p->Scjl = v[i++];
  p->Scje = v[i++];
}

// Reads a run of decimal digits at c (not past end) into *m, eight at a
// time: the bytes are tested for digits and combined as one word. With
// Padded, eight bytes may be read past end (the loader pads its buffer);
// otherwise words are read only where they fit.
template <bool Padded>
__attribute__((always_inline)) inline const char* DigitRun(const char* c, const char* end, uint64_t* m, int* digits) {
  while (Padded || end - c >= 8) {
    uint64_t w;
    std::memcpy(&w, c, 8);
    const uint64_t x = w ^ 0x3030303030303030ULL;  // digits become 0..9
    // High bit of each byte that is not a digit: x > 9, or x >= 0x80.
    const uint64_t nonDigit = (((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL;
    int k = nonDigit ? __builtin_ctzll(nonDigit) / 8 : 8;
    if (k > end - c) k = static_cast<int>(end - c);
    if (k == 0) return c;
    // Left-align the k digits so the lower bytes act as leading zeros,
    // then combine pairs, quads and the two halves.
    uint64_t y = k == 8 ? x : x << (8 * (8 - k));
    y = (y * 10 + (y >> 8)) & 0x00FF00FF00FF00FFULL;
    y = (y * 100 + (y >> 16)) & 0x0000FFFF0000FFFFULL;
    y = (y * 10000 + (y >> 32)) & 0xFFFFFFFFULL;
    static constexpr uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    // Past 19 digits the value is not kept (the field goes to the general
    // reader); the run is still consumed.
    if (*digits + k <= 19) *m = *m * kScale[k] + y;
    *digits += k;
    c += k;
    if (k < 8) return c;
  }
  for (; c < end && static_cast<unsigned>(*c - '0') < 10; ++c, ++*digits)
    if (*digits < 19) *m = *m * 10 + static_cast<uint64_t>(*c - '0');
  return c;
}

template <bool Padded>
Price TakeBarImpl(std::string_view* text, int row, bool* ok) {
  const char* c = text->data();
  const char* end = c + text->size();
  double v[kMaxFields];
  std::string_view field[kMaxFields];
  int n = 0;
  while (true) {
    while (c < end && *c == ' ') ++c;  // spaces at the start of a field
    const char* start = c;
    // The common form, read on the fly: an optional sign, at most 19
    // digits with an optional fraction. A mantissa up to 2^53 divided by an
    // exact power of ten is correctly rounded, so this gives the same
    // double as the general reader, which takes everything else.
    bool neg = false;
    if (c < end && (*c == '-' || *c == '+')) neg = *c++ == '-';
    uint64_t m = 0;
    int digits = 0, fraction = 0;
    c = DigitRun<Padded>(c, end, &m, &digits);
    if (c < end && *c == '.') {
      const int before = digits;
      c = DigitRun<Padded>(c + 1, end, &m, &digits);
      fraction = digits - before;
    }
    bool fast = digits > 0 && digits <= 19 && m <= (1ULL << 53) && fraction <= 22;
    if (c < end && *c != ',' && !IsLineEnd(*c)) {
      fast = false;
      while (c < end && *c != ',' && !IsLineEnd(*c)) ++c;
    }
    if (n < kMaxFields) {
      field[n] = std::string_view(start, static_cast<size_t>(c - start));
      if (fast) {
        const double x = static_cast<double>(m) / kPow10[fraction];
        v[n] = neg ? -x : x;
      } else {
        v[n] = NumberOr(field[n], 0.0);
      }
    }
    ++n;
    if (c >= end || *c != ',') break;
    ++c;
  }
  if (c < end) c += (*c == '\r' && c + 1 < end && c[1] == '\n') ? 2 : 1;
  *text = std::string_view(c, static_cast<size_t>(end - c));

  Price p;
  p.nindex = row;
  if (n < 7 || n > kMaxFields) {
    if (ok) *ok = false;
    return p;
  }
  if (ok) *ok = true;
  for (int i = 0; i < (n == 7 ? 1 : 2); ++i)
    if (field[i].size() > kStampChars) v[i] = NumberOr(field[i].substr(0, kStampChars), 0.0);
  LayOutBar(v, n, &p);
  return p;
}

}  // namespace

Price TakeBar(std::string_view* text, int row, bool* ok) { return TakeBarImpl<false>(text, row, ok); }

namespace {

// The plain line, which is nearly every line of an export: fields of
// unsigned decimals (at most 16 characters and 19 digits, an optional
// fraction), no blanks. Read in one tight pass; false, with nothing
// consumed, for anything else, which the general reader then takes.
// Needs a zero byte (or any byte that is not a digit, point or comma)
// right after the text.
bool TakePlainLine(std::string_view* text, int row, Price* out) {
  const char* c = text->data();
  double v[kMaxFields];
  int n = 0;
  while (true) {
    const char* start = c;
    uint64_t m = 0;
    const char* dot = nullptr;
    while (true) {
      const unsigned d = static_cast<unsigned>(*c - '0');
      if (d < 10) {
        m = m * 10 + d;
      } else if (*c == '.' && !dot) {
        dot = c;
      } else {
        break;
      }
      ++c;
    }
    const long len = c - start;
    const long digits = len - (dot ? 1 : 0);
    if (len > static_cast<long>(kStampChars) || digits > 19 || m > (1ULL << 53) || n == kMaxFields) return false;
    // No digits at all ("" or "."): the general reader gives 0 too.
    v[n++] = digits == 0 ? 0.0 : static_cast<double>(m) / kPow10[dot ? c - dot - 1 : 0];
    if (*c != ',') break;
    ++c;
  }
  const char* end = text->data() + text->size();
  if (c < end && !IsLineEnd(*c)) return false;
  if (n < 7) return false;
  if (c < end) c += (*c == '\r' && c + 1 < end && c[1] == '\n') ? 2 : 1;
  *text = std::string_view(c, static_cast<size_t>(end - c));

  out->nindex = row;
  LayOutBar(v, n, out);
  return true;
}

}  // namespace

Price TakeBarTerminated(std::string_view* text, int row, bool* ok) {
  Price p;
  if (TakePlainLine(text, row, &p)) {
    if (ok) *ok = true;
    return p;
  }
  return TakeBarImpl<true>(text, row, ok);
}

Price ParseBarLine(std::string_view line, int row, bool* ok) { return TakeBar(&line, row, ok); }

std::string_view TakeLine(std::string_view* text) {
  const char* p = text->data();
  const char* end = p + text->size();
  const char* q = p;
  while (q < end && *q != '\n' && *q != '\r') ++q;
  std::string_view line(p, static_cast<size_t>(q - p));
  if (q < end) q += (*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1;
  *text = std::string_view(q, static_cast<size_t>(end - q));
  return line;
}

void SplitLines(std::string_view text, std::vector<std::string_view>* lines) {
  lines->clear();
  while (!text.empty()) lines->push_back(TakeLine(&text));
}

bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t') return false;
  return true;
}

bool IsFooterLine(std::string_view line) {
  static const char kMark[] = "通达信";
  // Only lines with non-ASCII bytes can hold the mark; don't convert the rest.
  bool ascii = true;
  for (char c : line) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) return false;
  if (IsValidUtf8(line)) return line.find(kMark) != std::string_view::npos;
  return Gb18030ToUtf8(line).find(kMark) != std::string::npos;
}

}  // namespace tessaly
