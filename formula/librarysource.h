#pragma once
// The readable source of a formula library, as the default library ships:
//
//   <dir>/categories.txt         the categories in tree order, one a line
//                                (blank lines and lines starting "#" skipped)
//   <dir>/<category>/<NAME>.txt  one formula each, UTF-8; NAME is its name,
//                                the value of its "TECHTITLE:=...;" line its
//                                description
//
// A library file is built from it through FormulaLibrary (Create,
// AddCategory, Save), the code every later edit of the file goes through.
// Anything that would build a library other than the source reads — a
// formula folder no line names, a listed category without a folder, a
// TECHNAME other than the file's name, text that is not UTF-8 — is an error
// naming the file, never skipped.
#include <filesystem>
#include <string>
#include <string_view>

namespace tessaly {

// The trimmed value of the first "TECHTITLE:=" statement line (keyword in
// any ASCII case) up to its ";"; empty when there is none.
std::string FormulaTitle(std::string_view text);

// Builds the library `file` (which must not exist) from the source folder.
// On failure the file may be left half built: build into a temporary name
// and rename it into place.
bool BuildLibraryFromSource(const std::filesystem::path& sourceDir, const std::filesystem::path& file,
                            std::string* error);

}  // namespace tessaly
