#pragma once
// Formula files (".wfc"): the formula text in the system code page, encoded
// as Base64 on one line. Characters outside the Base64 alphabet are ignored
// when reading, and zero bytes at the end of the decoded text are dropped.
#include <string>
#include <string_view>

namespace tessaly {

// The formula text of a file; false when it cannot be read.
bool ReadFormulaFile(const std::string& path, std::string* text);
std::string EncodeFormulaFile(std::string_view text);

// The source the translator gets from a file's text: line breaks removed,
// a line break after every ";".
std::string FormulaFileSource(std::string_view text);

}  // namespace tessaly
