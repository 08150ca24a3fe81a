#pragma once
// Making the code table Winbase.dat from a readable list of instruments, so
// that a program folder gets a working code lookup without a data vendor's
// file. tessaly-cli codetable and the build's default table share this code.
//
// The list is text (UTF-8, or GB18030 by the system-code-page rule), one
// instrument a line: code,name[,search key[,market[,type]]]. Blank lines and
// lines starting with '#' are skipped; fields are trimmed; there is no
// quoting. An empty field takes its default:
// - search key: the code's first 4 characters (there is no pinyin table to
//   make the name's initials from);
// - market (FMARK) and type (FTYPE) by the code: six digits starting with
//   5, 6 or 9 are Shanghai (1, 1), other digit codes Shenzhen (0, 0), and a
//   code with a letter is a futures contract (2, 5).
// The sort key NCode is the instrument's place in the list, so the code
// lookup lists instruments in the list's order.
//
// Invariants:
// - a code is 1 to 6 ASCII letters or digits and a key 1 to 4 (upper-cased):
//   codes become file names, and a cut code would name another instrument;
// - a name longer than the record's 8 bytes (GB18030) is cut at a character
//   boundary, never inside one, and the cut is reported as a note;
// - the same code twice in one market is refused: the lookup could not tell
//   the two apart;
// - the input is bounded (kMaxCodeCsvBytes, kMaxCodeRecords) before anything
//   is allocated from it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "market/stockinfo.h"

namespace tessaly {

inline constexpr uint64_t kMaxCodeCsvBytes = uint64_t{16} << 20;

// Parses the list. False with *error ("line N: why") on the first bad line,
// or when the list holds no instrument or more than kMaxCodeRecords. Notes
// (names that were cut) are appended to *notes when given.
bool ParseCodeCsv(std::string_view bytes, std::vector<TStockinfo>* out, std::vector<std::string>* notes,
                  std::string* error);

// The bytes of Winbase.dat holding the records in order.
std::string CodeTableBytes(const std::vector<TStockinfo>& records);

// Reads the list at `csv` and writes the table to `out` through a temporary
// file and a rename, so `out` is either the old file or the whole new one.
// Errors name the list's file.
bool BuildCodeTable(const std::filesystem::path& csv, const std::filesystem::path& out,
                    std::vector<std::string>* notes, std::string* error);

}  // namespace tessaly
