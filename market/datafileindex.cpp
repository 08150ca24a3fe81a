/*
 * Builds an index of the ".txt" quote files under the program folder's DayData and MinData trees.
 * Each file is keyed by its upper-cased full path and maps to its stem. BuildDataFileIndex fills
 * the index once and warns through the prompter when it finds no file. HasData and PathFor then
 * trim a code and append ".TXT" to look it up or locate it.
 */
#include "market/datafileindex.h"

#include <system_error>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/textcodec.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

void ListQuoteFiles(const fs::path& dir, DataFileIndex* index) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  // Any iterator error ends the walk quietly, and folders that cannot be opened are skipped rather
  // than failing the whole scan.
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path& p = it->path();
    if (!AsciiIEquals(p.extension().string(), ".txt")) continue;
    // Upper-casing the key makes the lookup in HasData ignore case, so "a.txt" and "A.TXT" are
    // found alike.
    index->files[AsciiUpper(p.string())] = p.stem().string();
  }
}

}  // namespace

std::string TrimCode(const std::string& code) {
  size_t b = code.find_first_not_of(" \t");
  // A code that is empty or all blanks becomes the empty string.
  if (b == std::string::npos) return {};
  size_t e = code.find_last_not_of(" \t");
  return code.substr(b, e - b + 1);
}

bool DataFileIndex::HasData(const std::string& code, bool minuteBase) const {
  const fs::path p = (minuteBase ? minDir : dayDir) / (TrimCode(code) + ".TXT");
  return files.count(AsciiUpper(p.string())) > 0;
}

fs::path DataFileIndex::PathFor(const std::string& code, bool minuteBase) const {
  const fs::path dir = minuteBase ? minDir : dayDir;
  return ResolvePath(dir, TrimCode(code) + ".TXT");
}

DataFileIndex BuildDataFileIndex(const fs::path& programFolder, Prompter* prompter) {
  DataFileIndex index;
  index.dayDir = ResolvePath(programFolder, "DayData");
  index.minDir = ResolvePath(programFolder, "MinData");
  ListQuoteFiles(index.dayDir, &index);
  ListQuoteFiles(index.minDir, &index);
  // With a null prompter an empty index is returned without a warning.
  if (index.files.empty() && prompter) {
    std::string last = index.minDir.string();
    if (!last.empty() && last.back() != '/') last += '/';
    prompter->warning("路径'" + last + "'没有数据文件，请先导入数据文件！");
  }
  return index;
}

}  // namespace tessaly
