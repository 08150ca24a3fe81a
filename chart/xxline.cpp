/*
 * Converts user-drawn line records to and from their fixed binary form of kXXLineSize bytes and
 * reads whole line files, which hold a 4-byte little-endian count and then that many records.
 * Texts are stored as length-prefixed GB18030 short strings cut at character boundaries, and pure
 * ASCII text skips the conversion both ways. Decoding checks the size, the count and that the
 * prices are finite, and touches its output only after everything has decoded, so a failed read
 * leaves it as it was; successful file reads append to it.
 */
#include "chart/xxline.h"

#include <cmath>
#include <fstream>

#include "base/binaryio.h"
#include "base/textcodec.h"

namespace tessaly {
namespace {

// Length of the GB18030 character starting at s[i]: one byte below 0x80,
// four when the second byte is a digit 0x30 ... 0x39, else two.
size_t Gb18030CharLength(std::string_view s, size_t i) {
  const auto b = static_cast<uint8_t>(s[i]);
  // A lead byte at the very end counts as one byte, so callers never step past the string.
  if (b < 0x80 || i + 1 >= s.size()) return 1;
  const auto b2 = static_cast<uint8_t>(s[i + 1]);
  // 0x81 0x30 starts a four-byte character, 0x81 0x40 a two-byte one.
  return b2 >= 0x30 && b2 <= 0x39 ? 4 : 2;
}

// The longest start of GB18030 bytes within maxBytes that ends between
// characters.
size_t Gb18030Cut(std::string_view gb, size_t maxBytes) {
  size_t i = 0;
  while (i < gb.size()) {
    const size_t n = Gb18030CharLength(gb, i);
    // With maxBytes 4, "A" followed by two two-byte characters stops at 3, since the next
    // character would end at 5; a character cut short by the string's end is dropped too.
    if (i + n > maxBytes || i + n > gb.size()) break;
    i += n;
  }
  return i;
}

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  }
  return true;
}

// A short string of at most `chars` bytes in a field of `width` bytes: the
// length byte, the GB18030 bytes, zeros to the field's end (the alignment
// padding after it included).
void WriteShortString(BinaryWriter& w, const std::string& utf8, size_t chars, size_t width) {
  const std::string gb = IsAscii(utf8) ? utf8 : Utf8ToGb18030(utf8);
  // n never exceeds chars, so it fits the length byte for the field sizes used here.
  const size_t n = Gb18030Cut(gb, chars);
  w.u8(static_cast<uint8_t>(n));
  w.fixedText(gb.substr(0, n), width - 1);
}

std::string ReadShortString(BinaryReader& r, size_t chars, size_t width) {
  // The stored length is trusted only up to chars and then to the bytes actually read.
  const size_t n = std::min<size_t>(r.u8(), chars);
  const std::string field = r.bytes(width - 1);
  const std::string gb = field.substr(0, std::min(n, field.size()));
  if (IsAscii(gb)) return gb;
  // A damaged character decodes to U+FFFD, whose GB18030 form is longer
  // than the byte it replaced: the text is clamped again to fit its field.
  return ClampAnsi(Gb18030ToUtf8(gb), chars);
}

void WriteRect(BinaryWriter& w, const LineRect& r) {
  w.i32(r.Left);
  w.i32(r.Top);
  w.i32(r.Right);
  w.i32(r.Bottom);
}

LineRect ReadRect(BinaryReader& r) {
  LineRect out;
  out.Left = r.i32();
  out.Top = r.i32();
  out.Right = r.i32();
  out.Bottom = r.i32();
  return out;
}

}  // namespace

// Types 5, 6 and 9 have three points, 22 to 24 and 29 to 31 one, and every other type two.
int PointCountOf(int type) {
  if (type == 5 || type == 6 || type == 9) return 3;
  if ((type >= 22 && type <= 24) || (type >= 29 && type <= 31)) return 1;
  return 2;
}

// The limit counts GB18030 bytes while the result stays UTF-8: with a limit of 3, "A中文" (5 GB18030
// bytes) becomes "A中". ASCII is cut directly, and valid UTF-8 that fits whole is returned
// unchanged instead of passing through both conversions.
std::string ClampAnsi(std::string_view utf8, size_t maxBytes) {
  if (IsAscii(utf8)) return std::string(utf8.substr(0, std::min(utf8.size(), maxBytes)));
  const std::string gb = Utf8ToGb18030(utf8);
  const size_t n = Gb18030Cut(gb, maxBytes);
  if (n == gb.size() && IsValidUtf8(utf8)) return std::string(utf8);
  return Gb18030ToUtf8(std::string_view(gb).substr(0, n));
}

// The zero runs keep the following 32-bit fields on 4-byte boundaries and pad the record's end;
// the output array starts as zeros.
std::array<uint8_t, kXXLineSize> EncodeXXLine(const XXLine& line) {
  BinaryWriter w;
  w.u8(line.FType);
  w.u8(line.Fweek);
  WriteShortString(w, line.fcode, kCodeChars, 22);
  w.f64(line.fDate);
  WriteShortString(w, line.FName, kNameChars, 24);
  w.u32(line.FColor);
  w.i32(line.FPointCount);
  w.u8(line.FLineType);
  w.zeros(3);
  w.i32(line.FLineWidth);
  w.i32(line.FFontSize);
  WriteShortString(w, line.FString, kStringChars, 256);
  w.i32(line.nleft);
  w.f32(line.nprice);
  for (int32_t v : line.oldfxx) w.i32(v);
  for (int32_t v : line.FXX) w.i32(v);
  for (float v : line.oldfyy) w.f32(v);
  for (float v : line.FYY) w.f32(v);
  w.u8(line.Bedit ? 1 : 0);
  w.u8(line.Bvisual ? 1 : 0);
  w.zeros(2);
  for (const LineRect& r : line.Frec) WriteRect(w, r);
  w.i32(line.nCtrPt);
  WriteRect(w, line.FBody);
  w.zeros(4);
  std::array<uint8_t, kXXLineSize> out{};
  const std::vector<uint8_t>& bytes = w.data();
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

// The record is decoded into a local value and copied to out only after every check passes; error
// is set only when it is not null.
bool DecodeXXLine(std::span<const uint8_t> bytes, XXLine* out, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (bytes.size() != kXXLineSize) return fail("a line record is " + std::to_string(kXXLineSize) + " bytes");
  BinaryReader r(bytes);
  XXLine l;
  l.FType = r.u8();
  l.Fweek = r.u8();
  // A length byte beyond the field's maximum is cut to it.
  l.fcode = ReadShortString(r, kCodeChars, 22);
  l.fDate = r.f64();
  l.FName = ReadShortString(r, kNameChars, 24);
  l.FColor = r.u32();
  l.FPointCount = r.i32();
  l.FLineType = r.u8();
  r.skip(3);
  l.FLineWidth = r.i32();
  l.FFontSize = r.i32();
  l.FString = ReadShortString(r, kStringChars, 256);
  l.nleft = r.i32();
  l.nprice = r.f32();
  for (int32_t& v : l.oldfxx) v = r.i32();
  for (int32_t& v : l.FXX) v = r.i32();
  for (float& v : l.oldfyy) v = r.f32();
  for (float& v : l.FYY) v = r.f32();
  l.Bedit = r.u8() != 0;
  l.Bvisual = r.u8() != 0;
  r.skip(2);
  for (LineRect& rect : l.Frec) rect = ReadRect(r);
  l.nCtrPt = r.i32();
  l.FBody = ReadRect(r);
  r.skip(4);
  // The reader must report no failure and have consumed exactly kXXLineSize bytes.
  if (!r.ok() || r.pos() != kXXLineSize) return fail("a line record is cut short");
  // Only the date and the floating prices are checked; the integer coordinates are taken as
  // stored.
  bool finite = std::isfinite(l.fDate) && std::isfinite(l.nprice);
  for (int k = 0; k < 3; ++k) finite = finite && std::isfinite(l.FYY[k]) && std::isfinite(l.oldfyy[k]);
  if (!finite) return fail("a line record holds a price that is not a finite number");
  *out = std::move(l);
  return true;
}

std::string EncodeUserLineFile(const std::vector<std::unique_ptr<XXLine>>& lines) {
  std::string out;
  out.reserve(4 + lines.size() * kXXLineSize);
  const auto count = static_cast<uint32_t>(lines.size());
  // The count is written low byte first.
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((count >> (8 * k)) & 0xFF));
  for (const auto& line : lines) {
    const auto rec = EncodeXXLine(*line);
    out.append(reinterpret_cast<const char*>(rec.data()), rec.size());
  }
  return out;
}

bool DecodeUserLineFile(std::string_view bytes, std::vector<std::unique_ptr<XXLine>>* out, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (bytes.size() < 4) return fail("the file is too short for its line count");
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  BinaryReader r(data);
  const int32_t count = r.i32();
  if (count < 0) return fail("the line count " + std::to_string(count) + " is negative");
  // room counts whole records after the count; a partial record or extra bytes at the end are
  // ignored, so 4 + 2 * kXXLineSize + 10 bytes give room 2.
  const size_t room = (bytes.size() - 4) / kXXLineSize;
  // The count is checked against the data and the cap before reserve, so a large stored count
  // cannot cause a large allocation.
  if (static_cast<size_t>(count) > room) {
    return fail("the file claims " + std::to_string(count) + " lines but holds " + std::to_string(room));
  }
  if (count > kMaxUserLinesPerFile) {
    return fail("the file claims " + std::to_string(count) + " lines, more than " +
                std::to_string(kMaxUserLinesPerFile));
  }
  std::vector<std::unique_ptr<XXLine>> lines;
  lines.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto line = std::make_unique<XXLine>();
    std::string why;
    if (!DecodeXXLine(data.subspan(4 + static_cast<size_t>(i) * kXXLineSize, kXXLineSize), line.get(), &why)) {
      return fail("line " + std::to_string(i + 1) + ": " + why);
    }
    lines.push_back(std::move(line));
  }
  // Lines are appended to out only after all of them decoded, so existing entries stay and a
  // failure adds nothing.
  for (auto& line : lines) out->push_back(std::move(line));
  return true;
}

bool ReadUserLineFile(const std::filesystem::path& path, std::vector<std::unique_ptr<XXLine>>* out,
                      std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = path.string() + ": " + why;
    return false;
  };
  // Only the count is read first; the records are read after the count has been checked against
  // the file's size, so the buffer never grows beyond 4 + kMaxUserLinesPerFile * kXXLineSize
  // bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open the file");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // tellg gives -1 when the position cannot be read.
  if (size < 0) return fail("cannot read the file");
  std::string bytes(4, '\0');
  if (size < 4 || !in.read(bytes.data(), 4)) return fail("the file is too short for its line count");
  const uint32_t raw = static_cast<uint32_t>(static_cast<uint8_t>(bytes[0])) |
                       static_cast<uint32_t>(static_cast<uint8_t>(bytes[1])) << 8 |
                       static_cast<uint32_t>(static_cast<uint8_t>(bytes[2])) << 16 |
                       static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24;
  const auto count = static_cast<int32_t>(raw);
  // size is at least 4 here, so size - 4 cannot go negative.
  const auto room = static_cast<uint64_t>(size - 4) / kXXLineSize;
  // The same checks as DecodeUserLineFile, made against the file's size
  // before the records are read.
  if (count < 0) return fail("the line count " + std::to_string(count) + " is negative");
  if (static_cast<uint64_t>(count) > room) {
    return fail("the file claims " + std::to_string(count) + " lines but holds " + std::to_string(room));
  }
  if (count > kMaxUserLinesPerFile) {
    return fail("the file claims " + std::to_string(count) + " lines, more than " +
                std::to_string(kMaxUserLinesPerFile));
  }
  // Only the claimed records are read; bytes after them in the file stay unread.
  bytes.resize(4 + static_cast<size_t>(count) * kXXLineSize);
  if (!in.read(bytes.data() + 4, static_cast<std::streamsize>(bytes.size() - 4))) return fail("cannot read the file");
  std::string why;
  // Decoding the buffer repeats the count checks and decodes each record; its error text is given
  // the path prefix by fail.
  if (!DecodeUserLineFile(bytes, out, &why)) return fail(why);
  return true;
}

}  // namespace tessaly
