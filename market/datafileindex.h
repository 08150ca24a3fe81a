#pragma once
// The index of quote files in the program folder: every *.TXT under
// DayData and MinData (searched recursively, names matched ignoring case).
// Key: the file's full path in upper case; value: the file name without its
// extension. A code has data when its direct path under the base period's
// folder is a key; files in subfolders are listed but never match a code.
#include <filesystem>
#include <map>
#include <string>

namespace tessaly {

class Prompter;

struct DataFileIndex {
  std::map<std::string, std::string> files;
  std::filesystem::path dayDir, minDir;

  // True when <folder>/<code trimmed>.TXT is in the index.
  bool HasData(const std::string& code, bool minuteBase) const;
  // The path to load for a code (the indexed spelling when present).
  std::filesystem::path PathFor(const std::string& code, bool minuteBase) const;
};

// Builds the index; when both folders hold no quote file, tells the user
// "路径'<last folder searched>'没有数据文件，请先导入数据文件！".
DataFileIndex BuildDataFileIndex(const std::filesystem::path& programFolder, Prompter* prompter);

// The code of an instrument, trimmed of blanks.
std::string TrimCode(const std::string& code);

}  // namespace tessaly
