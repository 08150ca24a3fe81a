// The formula library over SQLite. Lookups compare 名称 with COLLATE NOCASE,
// which folds ASCII only, as the key rule does: a row written in lower case
// by some other tool is found by its upper-case key as well.
#include "formula/library.h"

#include <sqlite3.h>

#include <system_error>
#include <unordered_map>

#include "base/sqlite.h"
#include "base/textcodec.h"
#include "formula/formulafile.h"

namespace tessaly {

namespace {

// Our own files: the two tables with the columns the program reads and a
// unique key on 名称. Nothing below depends on the index: a file made
// elsewhere may lack it, and duplicates in such a file are all edited or
// deleted together.
constexpr const char* kSchema =
    "CREATE TABLE [公式分类] (名称 TEXT NOT NULL, 分类 INTEGER NOT NULL DEFAULT 1, 序号 INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE [公式库] (名称 TEXT NOT NULL, 描述 TEXT NOT NULL DEFAULT '', 内容 TEXT NOT NULL DEFAULT '',"
    " 分类名称 TEXT NOT NULL DEFAULT '', 类型 INTEGER NOT NULL DEFAULT 1);"
    "CREATE UNIQUE INDEX [公式库名称] ON [公式库] (名称 COLLATE NOCASE);"
    "CREATE INDEX [公式库分类] ON [公式库] (分类名称);";

// No text of the library is longer than a formula file may be: a damaged or
// hostile file cannot make a read allocate more than this per value, and a
// save of more is refused by the engine before anything is written.
constexpr int kMaxValueBytes = static_cast<int>(kMaxFormulaFileBytes);

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string FormulaCaption(std::string_view name, std::string_view description) {
  std::string caption(name);
  caption += ' ';
  caption += description;
  return caption;
}

std::string FormulaNameFromCaption(std::string_view caption) {
  const size_t blank = caption.find(' ');
  return std::string(TrimBlanks(blank == std::string_view::npos ? caption : caption.substr(0, blank)));
}

FormulaLibrary::FormulaLibrary(std::filesystem::path file) : file_(std::move(file)) {}

bool FormulaLibrary::exists() const {
  std::error_code ec;
  return std::filesystem::exists(file_, ec);
}

bool FormulaLibrary::FileError(const std::string& reason) {
  error_ = file_.string() + ": " + reason;
  return false;
}

bool FormulaLibrary::Open(Database* db) {
  error_.clear();
  // Opening without the create flag never makes a file; the check before it
  // only gives the missing file its own words.
  if (!exists()) return FileError("no such file");
  // Read-write even for reads: a connection that may write rolls back the
  // journal a crashed save left behind, where a read-only one would fail.
  if (!db->open(file_, Database::OpenMode::kReadWrite)) return FileError(db->error());
  db->setBusyTimeout(busyMs_);
  sqlite3_limit(db->handle(), SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  return true;
}

bool FormulaLibrary::Key(std::string_view name, std::string* key) {
  error_.clear();
  *key = AsciiUpper(TrimBlanks(name));
  if (key->empty()) {
    error_ = "a formula needs a name";
    return false;
  }
  return true;
}

bool FormulaLibrary::LoadTree(std::vector<LibraryCategory>* tree) {
  tree->clear();
  Database db;
  if (!Open(&db)) return false;
  // One read transaction: a save by another process between the two queries
  // cannot give a tree of two different states.
  if (!db.exec("BEGIN")) return FileError(db.error());
  std::vector<LibraryCategory> result;
  // Categories may share a name; each shows the formulas of that name.
  std::unordered_map<std::string, std::vector<size_t>> byName;
  bool ok = true;
  {
    Statement st(db, "SELECT 名称 FROM [公式分类] WHERE 分类 = 1 ORDER BY 序号");
    Statement::StepResult r;
    while ((r = st.step()) == Statement::StepResult::kRow) {
      result.push_back(LibraryCategory{st.text(0), {}});
      byName[result.back().name].push_back(result.size() - 1);
    }
    ok = r == Statement::StepResult::kDone;
  }
  if (ok) {
    Statement st(db, "SELECT 名称, 描述, 分类名称 FROM [公式库]");
    Statement::StepResult r;
    while ((r = st.step()) == Statement::StepResult::kRow) {
      auto it = byName.find(st.text(2));
      if (it == byName.end()) continue;
      for (size_t i : it->second) result[i].formulas.push_back(LibraryFormula{st.text(0), st.text(1), {}, it->first});
    }
    ok = r == Statement::StepResult::kDone;
  }
  if (!ok) {
    const std::string reason = db.error();
    db.exec("ROLLBACK");
    return FileError(reason);
  }
  db.exec("COMMIT");  // a read: nothing to lose when this fails
  *tree = std::move(result);
  return true;
}

bool FormulaLibrary::Find(std::string_view name, LibraryFormula* row, bool* found) {
  *found = false;
  std::string key;
  if (!Key(name, &key)) return false;
  Database db;
  if (!Open(&db)) return false;
  Statement st(db, "SELECT 名称, 描述, 内容, 分类名称 FROM [公式库] WHERE 名称 = ?1 COLLATE NOCASE LIMIT 1");
  st.bind(1, key);
  switch (st.step()) {
    case Statement::StepResult::kRow:
      *row = LibraryFormula{st.text(0), st.text(1), st.text(2), st.text(3)};
      *found = true;
      return true;
    case Statement::StepResult::kDone:
      return true;
    case Statement::StepResult::kError:
      break;
  }
  return FileError(db.error());
}

bool FormulaLibrary::Save(std::string_view category, std::string_view name, std::string_view description,
                          std::string_view text) {
  std::string key;
  if (!Key(name, &key)) return false;
  // A node's caption ends its name at the first blank: a name with a blank
  // inside could never be found from the tree again, and deleting its node
  // would delete the formula named by the caption's first word instead.
  for (char c : key) {
    if (IsBlank(c)) {
      error_ = "a formula name cannot hold a blank: '" + key + "'";
      return false;
    }
  }
  Database db;
  if (!Open(&db)) return false;
  Transaction tx(db);
  if (!tx.begin()) return FileError(db.error());
  {
    // A formula filed under a category the tree does not show would seem lost.
    Statement st(db, "SELECT 1 FROM [公式分类] WHERE 名称 = ?1 AND 分类 = 1 LIMIT 1");
    st.bind(1, category);
    const Statement::StepResult r = st.step();
    if (r == Statement::StepResult::kError) return FileError(db.error());
    if (r == Statement::StepResult::kDone) return FileError("no category '" + std::string(category) + "'");
  }
  {
    Statement st(db,
                 "UPDATE [公式库] SET 名称 = ?1, 描述 = ?2, 内容 = ?3, 分类名称 = ?4, 类型 = 1"
                 " WHERE 名称 = ?1 COLLATE NOCASE");
    if (!(st.bind(1, key) && st.bind(2, description) && st.bind(3, text) && st.bind(4, category) && st.run()))
      return FileError(db.error());
  }
  if (db.changes() == 0) {
    Statement st(db, "INSERT INTO [公式库] (名称, 描述, 内容, 分类名称, 类型) VALUES (?1, ?2, ?3, ?4, 1)");
    if (!(st.bind(1, key) && st.bind(2, description) && st.bind(3, text) && st.bind(4, category) && st.run()))
      return FileError(db.error());
  }
  if (!tx.commit()) return FileError(db.error());
  return true;
}

bool FormulaLibrary::Delete(std::string_view name, bool* deleted) {
  if (deleted) *deleted = false;
  std::string key;
  if (!Key(name, &key)) return false;
  Database db;
  if (!Open(&db)) return false;
  Transaction tx(db);
  if (!tx.begin()) return FileError(db.error());
  int64_t rows = 0;
  {
    Statement st(db, "DELETE FROM [公式库] WHERE 名称 = ?1 COLLATE NOCASE");
    if (!(st.bind(1, key) && st.run())) return FileError(db.error());
    rows = db.changes();
  }
  if (!tx.commit()) return FileError(db.error());
  if (deleted) *deleted = rows > 0;
  return true;
}

bool FormulaLibrary::AddCategory(std::string_view name, int order) {
  error_.clear();
  const std::string trimmed(TrimBlanks(name));
  if (trimmed.empty()) {
    error_ = "a category needs a name";
    return false;
  }
  Database db;
  if (!Open(&db)) return false;
  Transaction tx(db);
  if (!tx.begin()) return FileError(db.error());
  {
    Statement st(db, "SELECT 1 FROM [公式分类] WHERE 名称 = ?1 LIMIT 1");
    st.bind(1, trimmed);
    const Statement::StepResult r = st.step();
    if (r == Statement::StepResult::kError) return FileError(db.error());
    if (r == Statement::StepResult::kRow) return FileError("category '" + trimmed + "' exists already");
  }
  {
    Statement st(db, "INSERT INTO [公式分类] (名称, 分类, 序号) VALUES (?1, 1, ?2)");
    if (!(st.bind(1, trimmed) && st.bind(2, int64_t{order}) && st.run())) return FileError(db.error());
  }
  if (!tx.commit()) return FileError(db.error());
  return true;
}

bool FormulaLibrary::Create(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  bool created = false;
  std::string reason;
  if (std::filesystem::exists(file, ec)) {
    reason = "exists already";
  } else if (CreateDatabaseFile(file, kSchema, &reason, &created) && !created) {
    reason = "exists already";  // another process made it in the meantime
  }
  if (created) return true;
  if (error) *error = file.string() + ": " + reason;
  return false;
}

}  // namespace tessaly
