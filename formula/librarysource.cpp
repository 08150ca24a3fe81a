/*
 * Builds a library file from a source folder in one pass that stops at the first error.
 * categories.txt lists the categories, and every subfolder must appear there before the file is
 * created. Categories are then added with 序号 1, 2, … in listed order. Each category's .txt files
 * are read in sorted path order and saved under their file stem, with their TECHTITLE value as
 * description. ReadSource first normalizes each file to CR LF text.
 */
#include "formula/librarysource.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <vector>

#include "base/programfolder.h"
#include "base/textcodec.h"
#include "formula/formulafile.h"
#include "formula/library.h"

namespace tessaly {

namespace fs = std::filesystem;

namespace {

// Splits at LF and drops one trailing CR per line; a final line break adds no empty line, so
// "a\r\n\nb\n" gives "a", "", "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The value of the first "KEYWORD:=value;" line.
std::string StatementValue(std::string_view text, std::string_view keyword) {
  for (std::string_view line : Lines(text)) {
    line = TrimBlanks(line);
    if (!AsciiIStartsWith(line, keyword)) continue;
    std::string_view rest = TrimBlanks(line.substr(keyword.size()));
    // A longer keyword sharing the prefix, such as TECHTITLEX:=, fails here because its rest
    // starts with X.
    if (rest.substr(0, 2) != ":=") continue;
    rest = rest.substr(2);
    // Without a ';' the value runs to the line's end: " TechTitle := Moving avg" gives "Moving
    // avg".
    return std::string(TrimBlanks(rest.substr(0, rest.find(';'))));
  }
  return {};
}

// A source file as stored text: UTF-8 without a signature, lines joined by
// CR LF (as the catalogue's texts are), no line break at the end.
bool ReadSource(const fs::path& file, std::string* text, std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(file, &bytes, error, kMaxFormulaFileBytes)) {
    if (error->empty()) *error = file.string() + ": cannot be read";
    return false;
  }
  if (HasUtf8Bom(bytes)) bytes.erase(0, 3);
  if (!IsValidUtf8(bytes)) {
    *error = file.string() + ": not UTF-8 text";
    return false;
  }
  text->clear();
  // Leading empty lines add nothing while the text is still empty, so they are dropped; inner
  // empty lines are kept.
  for (std::string_view line : Lines(bytes)) {
    if (!text->empty()) *text += "\r\n";
    *text += line;
  }
  while (text->size() >= 2 && text->compare(text->size() - 2, 2, "\r\n") == 0) text->resize(text->size() - 2);
  return true;
}

}  // namespace

std::string FormulaTitle(std::string_view text) { return StatementValue(text, "TECHTITLE"); }

bool BuildLibraryFromSource(const fs::path& sourceDir, const fs::path& file, std::string* error) {
  error->clear();
  std::string listing;
  const fs::path listFile = sourceDir / "categories.txt";
  if (!ReadSource(listFile, &listing, error)) return false;
  std::vector<std::string> categories;
  for (std::string_view line : Lines(listing)) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == '#') continue;
    categories.emplace_back(line);
  }

  std::error_code ec;
  // A category listed twice passes this check but fails later, because AddCategory refuses a name
  // it already holds.
  std::set<std::string> listed(categories.begin(), categories.end());
  for (const auto& entry : fs::directory_iterator(sourceDir, ec)) {
    if (entry.is_directory(ec) && !listed.count(entry.path().filename().string())) {
      *error = entry.path().string() + ": a formula folder categories.txt does not list";
      return false;
    }
  }
  if (ec) {
    *error = sourceDir.string() + ": " + ec.message();
    return false;
  }

  // Create refuses an existing file; any failure after this point leaves the file partly built.
  if (!FormulaLibrary::Create(file, error)) return false;
  FormulaLibrary library(file);
  std::set<std::string> names;
  int order = 0;
  for (const std::string& category : categories) {
    if (!library.AddCategory(category, ++order)) {
      *error = listFile.string() + ": " + library.error();
      return false;
    }
    const fs::path folder = sourceDir / category;
    if (!fs::is_directory(folder, ec)) {
      *error = folder.string() + ": no folder for the listed category";
      return false;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    if (ec) {
      *error = folder.string() + ": " + ec.message();
      return false;
    }
    // Sorting makes the save order, and which of two clashing files is reported, independent of
    // directory order.
    std::sort(files.begin(), files.end());
    for (const fs::path& source : files) {
      std::string text;
      if (!ReadSource(source, &text, error)) return false;
      const std::string name = source.stem().string();
      const std::string techName = StatementValue(text, "TECHNAME");
      // TECHNAME is optional; when given, it must match the stem ignoring ASCII case.
      if (!techName.empty() && !AsciiIEquals(techName, name)) {
        *error = source.string() + ": TECHNAME " + techName + " is not the file's name";
        return false;
      }
      // A second file of one name would silently move the first one's row.
      std::string key = name;
      // Folds ASCII case only, so ma.txt and MA.txt in two folders count as the same name.
      for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      if (!names.insert(key).second) {
        *error = source.string() + ": a formula named " + key + " is there already";
        return false;
      }
      if (!library.Save(category, name, FormulaTitle(text), text)) {
        *error = source.string() + ": " + library.error();
        return false;
      }
    }
  }
  return true;
}

}  // namespace tessaly
