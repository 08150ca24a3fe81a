#pragma once
// FormulaLibrary: the user's own indicator formulas, grouped in categories,
// kept in the SQLite file "Stock.Bin" of the program folder.
//
// The file holds two tables (extra columns of ours may follow):
//   [公式分类] (名称 TEXT, 分类 INTEGER, 序号 INTEGER): a category is shown
//              when 分类 = 1, categories in the order of 序号;
//   [公式库]   (名称 TEXT, 描述 TEXT, 内容 TEXT, 分类名称 TEXT, 类型 INTEGER):
//              one formula; 名称 is stored in upper case and is the key of
//              every lookup (compared ignoring ASCII case, so a row another
//              tool wrote in lower case is found too), 分类名称 names its
//              category, 类型 is 1 once the program has saved the row.
// Files made by Create also hold a unique index on 名称; nothing depends on
// it, as a file made elsewhere may lack it.
//
// Invariants:
//   - every operation opens the file, runs its statements and closes it;
//     values are bound as parameters (a name with a quote is data);
//   - every write is one transaction: a failed save or delete leaves the
//     file as it was;
//   - the file is never created or replaced here except by Create, which
//     refuses an existing file;
//   - a missing, locked, damaged or table-less file is reported in error()
//     as the file's path, ": " and the reason; nothing throws;
//   - a name is trimmed and upper-cased before use; an empty one is refused
//     before the file is opened.
// Upper case is ASCII only: Chinese names pass unchanged.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

class Database;

inline constexpr const char* kLibraryFileName = "Stock.Bin";

struct LibraryFormula {
  std::string name;         // 名称, upper case
  std::string description;  // 描述
  std::string text;         // 内容 (empty in a tree listing)
  std::string category;     // 分类名称
};

struct LibraryCategory {
  std::string name;
  // Name and description of each formula, in the order the database returns
  // them.
  std::vector<LibraryFormula> formulas;
};

// The caption of a formula node: name + " " + description.
std::string FormulaCaption(std::string_view name, std::string_view description);
// The formula name a node caption stands for: the caption up to its first
// blank, trimmed (the whole caption when it has no blank).
std::string FormulaNameFromCaption(std::string_view caption);

class FormulaLibrary {
 public:
  explicit FormulaLibrary(std::filesystem::path file);

  const std::filesystem::path& file() const { return file_; }
  // Whether the file exists at all ("数据库丢失!" is the caller's message).
  bool exists() const;

  // The shown categories (分类 = 1) by 序号, each with its formulas (names
  // and descriptions only).
  bool LoadTree(std::vector<LibraryCategory>* tree);
  // The row whose 名称 equals upper(name); *found is false when none.
  bool Find(std::string_view name, LibraryFormula* row, bool* found);
  // Saves the formula as upper(name) in category: the row of that name is
  // edited wherever it is (so a name saved under another category moves
  // there), else a row is appended; 类型 := 1. One transaction. Refused: a
  // name with a blank inside (a caption ends the name at its first blank,
  // so the tree could never find it again) and a category that is not a
  // shown one (the formula would vanish from the tree).
  bool Save(std::string_view category, std::string_view name, std::string_view description, std::string_view text);
  // Deletes the row of upper(name); deleting a name that is not there is no
  // error (*deleted, when given, says whether a row went).
  bool Delete(std::string_view name, bool* deleted = nullptr);
  // Appends a shown category (分类 = 1) with the given order; used when a
  // library is built. A name that is there already is refused.
  bool AddCategory(std::string_view name, int order);

  // How long an operation waits for another connection's lock before it
  // fails with the engine's "database is locked".
  void setBusyTimeout(int milliseconds) { busyMs_ = milliseconds; }

  // Makes a new library file with the two empty tables; refuses a file that
  // exists already.
  static bool Create(const std::filesystem::path& file, std::string* error);

  const std::string& error() const { return error_; }

 private:
  bool Open(Database* db);
  bool Key(std::string_view name, std::string* key);
  bool FileError(const std::string& reason);

  std::filesystem::path file_;
  std::string error_;
  int busyMs_ = 2000;
};

}  // namespace tessaly
