/*
 * Keeps four parallel vectors (names, titles, texts, types) in which index i of each is one entry,
 * and Count is their length. The constructor feeds the built-in entries through Add in their
 * listed order. GetList and GetStr scan the entries linearly, comparing upper-cased names.
 * CatalogueText searches the built-in list directly and returns a pointer into it.
 */
#include "formula/funcstr.h"

#include <algorithm>

#include "base/textcodec.h"

namespace tessaly {

std::string TitleOfFormula(std::string_view text) {
  static constexpr std::string_view kKey = "TECHTITLE:=";
  size_t pos = 0;
  while (pos <= text.size()) {
    // CR and LF each end a line, so a CR LF pair leaves an empty line between them, and that empty
    // line never matches.
    size_t end = text.find_first_of("\r\n", pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (line.size() >= kKey.size() && AsciiUpper(line.substr(0, kKey.size())) == kKey) {
      std::string title = AsciiUpper(line.substr(kKey.size()));
      // Only one semicolon is removed: "techtitle:=Ma;;" gives "MA;".
      if (!title.empty() && title.back() == ';') title.pop_back();
      return title;
    }
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return std::string();
}

TFuncStr::TFuncStr() {
  for (const CatalogueEntry& e : CatalogueEntries()) Add(e.name, e.text, e.type);
}

void TFuncStr::Add(std::string_view name, std::string_view text, int type) {
  std::string upper = AsciiUpper(name);
  // The duplicate check comes before the capacity check; a duplicate name is silently ignored, and
  // the first text is kept.
  if (std::find(FNameList.begin(), FNameList.end(), upper) != FNameList.end()) return;
  if (Count >= kMaxEntries) return;
  FNameList.push_back(std::move(upper));
  FTitleList.push_back(TitleOfFormula(text));
  FFuncStr.emplace_back(text);
  FFuncType.push_back(type);
  ++Count;
}

void TFuncStr::GetList(int type, std::vector<std::string>* list) const {
  for (int i = 0; i < Count; ++i) {
    if (type == -1 || FFuncType[i] == type) list->push_back(FNameList[i]);
  }
}

std::string TFuncStr::GetStr(std::string_view name) const {
  std::string upper = AsciiUpper(name);
  for (int i = 0; i < Count; ++i) {
    if (FNameList[i] == upper) return FFuncStr[i];
  }
  return std::string();
}

const std::string* CatalogueText(std::string_view name) {
  std::string upper = AsciiUpper(name);
  for (const CatalogueEntry& e : CatalogueEntries()) {
    if (e.name == upper) return &e.text;
  }
  return nullptr;
}

}  // namespace tessaly
