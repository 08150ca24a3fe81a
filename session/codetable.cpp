// The code table: reading Winbase.dat, the instrument search and the
// code-lookup list.
#include "session/codetable.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

#include "base/binaryio.h"
#include "base/textcodec.h"
#include "market/datafileindex.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

// The 4 skipped bytes and the int32 record count that come before the records.
constexpr size_t kHeaderSize = 8;

// Clears *out before reporting, so a failed load never leaves records from a partial read behind;
// error may be null.
bool Fail(std::string* error, const std::string& why, CodeTable* out) {
  *out = CodeTable{};
  if (error) *error = why;
  return false;
}

// Only records with these FTYPE values enter the code-lookup list; all others stay in records
// alone.
bool InLookup(uint8_t ftype) { return ftype == 0 || ftype == 1 || ftype == 5 || ftype == 6; }

// Drops spaces and tabs at both ends, and all-blank text gives empty text: " 600000 " gives
// "600000".
std::string Trimmed(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

}  // namespace

std::string RecordText(const std::string& field) {
  // Bytes after the first NUL are padding and go before the trailing blanks are dropped, so a
  // field "ABC  \0xx" reads "ABC".
  std::string s = field.substr(0, field.find('\0'));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return DecodeAnsiFile(s);
}

bool LoadCodeTable(const fs::path& file, CodeTable* out, std::string* error) {
  *out = CodeTable{};
  std::error_code ec;
  if (!fs::exists(file, ec)) return true;  // optional: no table, no lookup list
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(error, "cannot open " + file.string(), out);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // tellg gives -1 when the stream cannot report a position.
  if (size < 0) return Fail(error, "cannot read " + file.string(), out);

  // One record-sized buffer, reused first for the header and then for each record.
  std::array<uint8_t, TStockinfo::kSize> buf{};
  if (static_cast<uint64_t>(size) < kHeaderSize ||
      !in.read(reinterpret_cast<char*>(buf.data()), kHeaderSize))
    return Fail(error, file.string() + ": shorter than its 8-byte header", out);
  BinaryReader header(std::span<const uint8_t>(buf.data(), kHeaderSize));
  header.skip(4);
  const int32_t count = header.i32();
  if (count < 0) return Fail(error, file.string() + ": the header counts " + std::to_string(count) + " records", out);
  // A count beyond the file (a table cut short, or a wrong header) uses the
  // whole records the file holds: nothing is allocated for records that are
  // not there, and what is there stays usable.
  const uint64_t held = (static_cast<uint64_t>(size) - kHeaderSize) / TStockinfo::kSize;
  const size_t n = static_cast<size_t>(std::min<uint64_t>({static_cast<uint64_t>(count), held, kMaxCodeRecords}));
  CodeTable table;
  table.records.reserve(n);  // n is bounded by the file and by kMaxCodeRecords
  for (size_t i = 0; i < n; ++i) {
    TStockinfo rec;
    // Any failed read or refused record discards every record read so far through Fail.
    if (!in.read(reinterpret_cast<char*>(buf.data()), TStockinfo::kSize) || !ReadStockinfo(buf, &rec))
      return Fail(error, file.string() + ": cannot read record " + std::to_string(i + 1), out);
    table.records.push_back(std::move(rec));
  }

  // Built only after all records are in place, because entries hold indices into records, not
  // pointers.
  for (size_t i = 0; i < table.records.size(); ++i) {
    const TStockinfo& r = table.records[i];
    if (!InLookup(r.FTYPE)) continue;
    table.lookup.push_back({RecordText(r.GP.code), RecordText(r.GP.Name), RecordText(r.key), i});
  }
  // stable_sort keeps file order among equal NCode values; the comparator reaches each record
  // through the entry's index.
  std::stable_sort(table.lookup.begin(), table.lookup.end(), [&](const CodeEntry& a, const CodeEntry& b) {
    return table.records[a.record].NCode < table.records[b.record].NCode;
  });
  *out = std::move(table);
  return true;
}

const TStockinfo* FindStockInfo(const CodeTable& table, std::string_view code) {
  const std::string want = Trimmed(code);
  for (const TStockinfo& r : table.records) {
    // Both sides are trimmed before comparing; records with FMARK 5 or above are skipped, and the
    // first match in file order wins.
    if (r.FMARK < 5 && Trimmed(RecordText(r.GP.code)) == want) return &r;
  }
  return nullptr;
}

std::vector<std::string> ListCodeItems(const CodeTable& table, std::string_view typed, const DataFileIndex& files,
                                       bool minuteBase) {
  std::vector<std::string> items;
  // Only the typed text is upper-cased; the entries' code and key are compared as they are stored.
  const std::string text = AsciiUpper(typed);
  if (text.empty()) return items;
  // Digits and most punctuation are at or below 64 and letters above it, so "60" lists code=name=4
  // and "ZG" lists key=name=4.
  const bool byCode = static_cast<unsigned char>(text.front()) <= 64;
  for (const CodeEntry& e : table.lookup) {
    // The code matches anywhere and the key only at its start; entries without a data file for the
    // base period are dropped.
    const bool matches = e.code.find(text) != std::string::npos || e.key.starts_with(text);
    if (!matches || !files.HasData(e.code, minuteBase)) continue;
    items.push_back((byCode ? e.code : e.key) + "=" + e.name + "=4");
  }
  return items;
}

bool ChooseCodeItem(const CodeTable& table, std::string_view item, std::string* code) {
  const size_t first = item.find('=');
  const size_t last = item.rfind('=');
  // Needs two distinct '=' and a last part of exactly "4"; the name is everything between the
  // first and last '=', so "c=a=b=4" gives the name "a=b".
  if (first == std::string_view::npos || first == last || item.substr(last + 1) != "4") return false;
  const std::string_view head = item.substr(0, first);
  const std::string_view name = item.substr(first + 1, last - first - 1);
  const CodeEntry* byName = nullptr;
  for (const CodeEntry& e : table.lookup) {
    if (e.name != name) continue;
    // The first part may be a code or a key, because ListCodeItems writes either one depending on
    // the typed text's first character.
    if (e.code == head || e.key == head) {
      *code = e.code;
      return true;
    }
    // Remembers only the first entry with the name, for use when no entry matches both.
    if (!byName) byName = &e;
  }
  if (!byName) return false;
  *code = byName->code;
  return true;
}

}  // namespace tessaly
