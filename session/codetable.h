#pragma once
// The code table Winbase.dat and the code-lookup panel's list.
//
// File layout (little-endian): 4 bytes skipped; int32 record count N; N
// records of 1326 bytes, each a TStockinfo (market/stockinfo.h reads one).
// At most kMaxCodeRecords records are used; bytes after the N-th record are
// ignored.
//
// Invariants:
// - reading is bounded by the file, never by N: records are read one at a
//   time into a fixed buffer, and nothing is allocated from N before the
//   file has been seen to hold that many records. A count above the whole
//   records the file holds is clamped to them; a negative count is an
//   error: the table stays empty, as for a missing file, and the reason is
//   given.
// - `lookup` holds the records whose FTYPE is 0, 1, 5 or 6, by NCode
//   ascending; records of equal NCode keep their file order.
// - the texts of a record (code, name, search key) are its fixed-width
//   fields up to the first zero byte, trailing blanks dropped, read by the
//   system-code-page rule (GB18030 unless the bytes are UTF-8).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "market/stockinfo.h"

namespace tessaly {

struct DataFileIndex;

inline constexpr size_t kMaxCodeRecords = 63961;

// One entry of the code-lookup list: a record's texts and its place.
struct CodeEntry {
  std::string code;  // up to 6 characters
  std::string name;  // up to 8 bytes of the record, as UTF-8
  std::string key;   // search key, the name's initials, up to 4 characters
  size_t record = 0;  // index into CodeTable::records
};

struct CodeTable {
  std::vector<TStockinfo> records;  // file order
  std::vector<CodeEntry> lookup;    // FTYPE 0, 1, 5, 6 by NCode ascending
};

// Reads the code table. A missing file gives an empty table and true. A
// count beyond the records the file holds (or above kMaxCodeRecords) is
// clamped to them. A damaged file (shorter than its header, a negative
// count, a record that does not read) gives an empty table, false and the
// reason.
bool LoadCodeTable(const std::filesystem::path& file, CodeTable* out, std::string* error);

// The text of a fixed-width one-byte character field (see above).
std::string RecordText(const std::string& field);

// The instrument record for a code, as the chart's instrument information
// wants it: the first record in file order whose code equals the code
// (blanks at either end ignored) and whose FMARK is below 5; null when none.
const TStockinfo* FindStockInfo(const CodeTable& table, std::string_view code);

// The code-lookup panel's list for the typed text. The text is upper-cased
// (ASCII); empty text lists nothing. A lookup entry is listed when the text
// occurs anywhere in its code or its search key starts with the text, and
// the instrument has a data file for the base period (minuteBase: MinData).
// Items read code=name=4 when the text's first character has a code of at
// most 64 (digits, most punctuation), else key=name=4.
std::vector<std::string> ListCodeItems(const CodeTable& table, std::string_view typed,
                                       const DataFileIndex& files, bool minuteBase);

// The code an item of that list chooses. The item is split at "=" into its
// first part, the name and a third part; false when the third part is not 4
// or no entry matches. The chosen entry is the first one with that name
// whose code (or key, by the form of the item) is the item's first part:
// names are cut to 8 bytes and shared by several instruments, so the name
// alone would choose the wrong one. Only when no entry has both is the
// first entry with the name taken.
bool ChooseCodeItem(const CodeTable& table, std::string_view item, std::string* code);

}  // namespace tessaly
