#pragma once
// Formula files (".wfc"): the formula text in the system code page, encoded
// as Base64 on one line. Characters outside the Base64 alphabet are ignored
// when reading, and zero bytes at the end of the decoded text are dropped.
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly {

// A formula file holds one formula of at most a few thousand steps; anything
// larger is not a formula file and is refused before it is read.
inline constexpr uint64_t kMaxFormulaFileBytes = uint64_t{4} << 20;

// The formula text of a file; false when it cannot be read or is larger
// than kMaxFormulaFileBytes.
bool ReadFormulaFile(const std::string& path, std::string* text);
std::string EncodeFormulaFile(std::string_view text);

// The source the translator gets from a file's text: line breaks removed,
// a line break after every ";".
std::string FormulaFileSource(std::string_view text);

}  // namespace tessaly
