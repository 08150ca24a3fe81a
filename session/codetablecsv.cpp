// Winbase.dat from a readable instrument list (see codetablecsv.h).
#include "session/codetablecsv.h"

#include <charconv>
#include <map>
#include <utility>

#include "base/binaryio.h"
#include "base/programfolder.h"
#include "base/textcodec.h"
#include "session/codetable.h"

namespace tessaly {
namespace {

// Field widths in bytes within the record; they bound the code, the GB18030 name and the search
// key.
constexpr size_t kCodeBytes = 6;
constexpr size_t kNameBytes = 8;
constexpr size_t kKeyBytes = 4;

// Empty text passes, so callers check emptiness or length on their own.
bool IsAsciiAlnum(std::string_view s) {
  for (char c : s) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum) return false;
  }
  return true;
}

// Empty text counts as all digits; DefaultMarket only receives a code that is already known to be
// non-empty.
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Length of the UTF-8 character starting at s[i]; the text is valid UTF-8
// (it was decoded), so the lead byte decides.
size_t CharLength(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // Lead bytes below 0x80 take one byte, below 0xE0 two, below 0xF0 three, and all others four;
  // the result is clamped to the bytes left, so a short tail never reads past the end.
  const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  return std::min(n, s.size() - i);
}

// The name as GB18030, cut to the field at a character boundary. GB18030 is
// stateless, so characters encoded one at a time concatenate to the whole.
std::string NameField(std::string_view utf8, bool* cut) {
  std::string out;
  *cut = false;
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = CharLength(utf8, i);
    // Each character is converted on its own, so the running size shows exactly where the field
    // would overflow: four two-byte characters fill the 8 bytes, and a fifth sets *cut.
    const std::string c = Utf8ToGb18030(utf8.substr(i, n));
    // Stopping at the first character that does not fit keeps the cut on a boundary; shorter
    // characters after it are not tried.
    if (out.size() + c.size() > kNameBytes) {
      *cut = true;
      break;
    }
    out += c;
    i += n;
  }
  return out;
}

// Keeps empty pieces: "a,,b" gives three parts, a trailing comma gives an empty last part, and an
// empty line gives one empty part.
std::vector<std::string_view> Split(std::string_view line, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = line.find(sep, start);
    parts.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

bool ByteField(std::string_view text, const char* what, uint8_t fallback, uint8_t* out, std::string* why) {
  // An empty field takes the default, so "code,name,,," keeps both defaults.
  if (text.empty()) {
    *out = fallback;
    return true;
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole field, so "12x", "-1" and "+1" are refused, and so is 256.
  if (ec != std::errc{} || end != text.data() + text.size() || value > 255) {
    *why = std::string("the ") + what + " \"" + std::string(text) + "\" is not a whole number from 0 to 255";
    return false;
  }
  *out = static_cast<uint8_t>(value);
  return true;
}

void DefaultMarket(std::string_view code, uint8_t* market, uint8_t* type) {
  // Example: "AB1234" has a letter and gives (2, 5), "600000" gives (1, 1), and "000001" or the
  // five-digit "60000" gives (0, 0).
  if (!AllDigits(code)) {
    *market = 2;
    *type = 5;
  } else if (code.size() == 6 && (code[0] == '5' || code[0] == '6' || code[0] == '9')) {
    *market = 1;
    *type = 1;
  } else {
    *market = 0;
    *type = 0;
  }
}

// One instrument line; false with *why when it is refused.
bool ParseLine(std::string_view line, TStockinfo* rec, bool* cut, std::string* why) {
  const std::vector<std::string_view> raw = Split(line, ',');
  // The fields are counted before trimming, so a blank field still counts; more than five fields
  // are refused, not ignored.
  if (raw.size() < 2 || raw.size() > 5) {
    *why = "expected code,name[,search key[,market[,type]]], found " + std::to_string(raw.size()) + " field" +
           (raw.size() == 1 ? "" : "s");
    return false;
  }
  std::vector<std::string_view> f;
  for (std::string_view r : raw) f.push_back(TrimBlanks(r));
  while (f.size() < 5) f.push_back({});

  const std::string_view code = f[0];
  if (code.empty() || code.size() > kCodeBytes || !IsAsciiAlnum(code)) {
    *why = "the code \"" + std::string(code) + "\" is not 1 to 6 letters or digits";
    return false;
  }
  const std::string_view name = f[1];
  // Fields are not quoted, so a quote mark would remain part of the name; it is refused instead.
  if (name.empty() || name.find('"') != std::string_view::npos) {
    *why = name.empty() ? "the name is empty" : "the name holds a quote mark (fields are not quoted)";
    return false;
  }
  // The default key is the code's first 4 characters, upper-cased, so "abc123" gives "ABC1"; a
  // given key is also upper-cased before its check.
  const std::string key = AsciiUpper(f[2].empty() ? code.substr(0, kKeyBytes) : f[2]);
  if (key.size() > kKeyBytes || !IsAsciiAlnum(key)) {
    *why = "the search key \"" + std::string(f[2]) + "\" is not 1 to 4 letters or digits";
    return false;
  }
  uint8_t market = 0, type = 0;
  // The defaults come from the code first; a given market or type field then replaces each default
  // on its own.
  DefaultMarket(code, &market, &type);
  if (!ByteField(f[3], "market", market, &market, why) || !ByteField(f[4], "type", type, &type, why)) return false;

  *rec = TStockinfo{};
  rec->GP.code = std::string(code);
  rec->GP.Name = NameField(name, cut);
  // PriceMag is set to 2 for every instrument built from the list.
  rec->GP.PriceMag = 2;
  rec->key = key;
  rec->FMARK = market;
  rec->FTYPE = type;
  return true;
}

}  // namespace

bool ParseCodeCsv(std::string_view bytes, std::vector<TStockinfo>* out, std::vector<std::string>* notes,
                  std::string* error) {
  out->clear();
  // Checked before decoding, so no text is made from an oversized input.
  if (bytes.size() > kMaxCodeCsvBytes) {
    if (error) *error = "larger than " + std::to_string(kMaxCodeCsvBytes >> 20) + " MiB";
    return false;
  }
  std::string text = DecodeAnsiFile(bytes);
  // The byte-order mark is removed so it cannot become part of the first code.
  if (HasUtf8Bom(text)) text.erase(0, 3);
  std::vector<TStockinfo> records;
  std::map<std::pair<std::string, uint8_t>, size_t> seen;  // (code, market) -> line
  size_t lineNo = 0;
  for (std::string_view line : Split(text, '\n')) {
    // The count includes skipped blank and comment lines, so every message names the line as the
    // file numbers it.
    ++lineNo;
    line = TrimBlanks(line);
    if (line.empty() || line.front() == '#') continue;
    const auto fail = [&](const std::string& why) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
      out->clear();
      return false;
    };
    // The check runs only when another instrument line arrives, so blank or comment lines after
    // the last allowed instrument do not fail.
    if (records.size() == kMaxCodeRecords)
      return fail("more than " + std::to_string(kMaxCodeRecords) + " instruments");
    TStockinfo rec;
    bool cut = false;
    std::string why;
    if (!ParseLine(line, &rec, &cut, &why)) return fail(why);
    // Keyed on the final market after any override: ("600000", 1) and ("600000", 0) are different
    // keys, but a repeat of either one is refused.
    const auto [it, fresh] = seen.emplace(std::make_pair(rec.GP.code, rec.FMARK), lineNo);
    if (!fresh)
      return fail("the code " + rec.GP.code + " (market " + std::to_string(rec.FMARK) + ") is already on line " +
                  std::to_string(it->second));
    if (cut && notes)
      notes->push_back("line " + std::to_string(lineNo) + ": the name is cut to " + std::to_string(kNameBytes) +
                       " bytes: " + RecordText(rec.GP.Name));
    // NO is the 0-based place in the list and NCode the 1-based one, so the lookup's NCode sort
    // keeps list order.
    rec.NO = static_cast<int32_t>(records.size());
    rec.NCode = static_cast<int64_t>(records.size()) + 1;
    records.push_back(std::move(rec));
  }
  // A list made only of blank or comment lines is an error, not an empty table.
  if (records.empty()) {
    if (error) *error = "no instruments";
    return false;
  }
  *out = std::move(records);
  return true;
}

std::string CodeTableBytes(const std::vector<TStockinfo>& records) {
  BinaryWriter header;
  // Matches the layout LoadCodeTable reads: 4 skipped bytes, then the count.
  header.u32(0);  // skipped by every reader
  header.i32(static_cast<int32_t>(records.size()));
  std::string out(header.data().begin(), header.data().end());
  out.reserve(out.size() + records.size() * TStockinfo::kSize);
  for (const TStockinfo& r : records) {
    const std::vector<uint8_t> bytes = WriteStockinfo(r);
    out.append(bytes.begin(), bytes.end());
  }
  return out;
}

bool BuildCodeTable(const std::filesystem::path& csv, const std::filesystem::path& out,
                    std::vector<std::string>* notes, std::string* error) {
  std::string bytes, why;
  if (!ReadWholeFile(csv, &bytes, &why, kMaxCodeCsvBytes)) {
    // ReadWholeFile's own reason is kept when it gives one; it receives the same size cap that
    // ParseCodeCsv enforces.
    if (error) *error = why.empty() ? "cannot read " + csv.string() : why;
    return false;
  }
  std::vector<TStockinfo> records;
  std::vector<std::string> found;
  if (!ParseCodeCsv(bytes, &records, &found, &why)) {
    if (error) *error = csv.string() + " " + why;
    return false;
  }
  // Notes are passed on only after the whole list has parsed, so a failed list reports its error
  // and no notes.
  if (notes)
    for (std::string& n : found) notes->push_back(csv.string() + " " + n);
  // The notes are already appended by then, even when this write fails.
  return WriteWholeFileAtomic(out, CodeTableBytes(records), error);
}

}  // namespace tessaly
