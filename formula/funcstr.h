#pragma once
// TFuncStr: the catalogue of built-in indicator formulas.
//
// A new catalogue holds the built-in entries (catalogue.cpp) in their fixed
// order; Add appends to one instance only. Names are kept in upper case and
// compared in upper case. Creating one is cheap, and the lookups made on
// behalf of formula references use CatalogueText, which answers exactly what
// a fresh catalogue would without building one.
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

class TFuncStr {
 public:
  static constexpr int kMaxEntries = 10001;

  TFuncStr();

  // Upper-cases the name; ignored when present (or when the catalogue is
  // full). The title is the text after "TECHTITLE:=" on the line that begins
  // with it, upper-cased, one trailing ";" removed.
  void Add(std::string_view name, std::string_view text, int type);
  // Appends the names of all entries (type -1) or of one group.
  void GetList(int type, std::vector<std::string>* list) const;
  // The formula text of the entry; "" when there is none.
  std::string GetStr(std::string_view name) const;

  std::vector<std::string> FNameList;
  std::vector<std::string> FTitleList;
  std::vector<std::string> FFuncStr;
  std::vector<int> FFuncType;  // 1 indicators, 2 advanced
  int Count = 0;
};

// The title Add derives from a formula text.
std::string TitleOfFormula(std::string_view text);

// The text of the built-in formula of that name (any case); null when the
// built-in catalogue has none.
const std::string* CatalogueText(std::string_view name);

struct CatalogueEntry {
  std::string name;  // upper case
  int type;
  std::string text;  // lines joined by CR LF
};
// The built-in entries in catalogue order.
const std::vector<CatalogueEntry>& CatalogueEntries();

}  // namespace tessaly
