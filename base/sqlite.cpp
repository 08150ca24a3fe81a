#include "base/sqlite.h"

#include <sqlite3.h>

#include <cassert>
#include <utility>

namespace tessaly {

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), error_(std::move(other.error_)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool Database::open(const std::filesystem::path& file, OpenMode mode) {
  close();
  error_.clear();
  // A connection lives within one call on one thread, so the engine's
  // per-connection mutex would only cost time.
  int flags = SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case OpenMode::kReadWrite:
      flags |= SQLITE_OPEN_READWRITE;
      break;
    case OpenMode::kReadWriteCreate:
      flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
      break;
    case OpenMode::kReadOnly:
      flags |= SQLITE_OPEN_READONLY;
      break;
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.string().c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // The handle exists even on failure (unless out of memory) and carries
    // the reason; it must still be closed.
    error_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return false;
  }
  db_ = db;
  sqlite3_extended_result_codes(db_, 0);
  return true;
}

void Database::close() {
  if (db_) {
    // close_v2 defers the close while a statement is still alive instead of
    // failing; Statement's destructor finishes it.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

void Database::setBusyTimeout(int milliseconds) {
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

bool Database::exec(std::string_view sql) {
  if (!db_) return fail("database is not open");
  // sqlite3_exec needs a terminated string.
  const std::string text(sql);
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    error_ = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
  }
  return true;
}

int64_t Database::changes() const { return db_ ? sqlite3_changes64(db_) : 0; }

bool Database::fail() {
  error_ = db_ ? sqlite3_errmsg(db_) : "database is not open";
  return false;
}

bool Database::fail(std::string message) {
  error_ = std::move(message);
  return false;
}

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
  if (!db.handle()) {
    db.fail("database is not open");
    return;
  }
  const int rc = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    db.fail();
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  columns_ = stmt_ ? sqlite3_column_count(stmt_) : 0;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::bind(int index, std::string_view text) {
  if (!stmt_) return false;
  if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    return db_.fail();
  return true;
}

bool Statement::bind(int index, int64_t value) {
  if (!stmt_) return false;
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) return db_.fail();
  return true;
}

bool Statement::bind(int index, double value) {
  if (!stmt_) return false;
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) return db_.fail();
  return true;
}

bool Statement::bindNull(int index) {
  if (!stmt_) return false;
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) return db_.fail();
  return true;
}

Statement::StepResult Statement::step() {
  if (!stmt_) return StepResult::kError;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return StepResult::kRow;
  if (rc == SQLITE_DONE) return StepResult::kDone;
  db_.fail();
  return StepResult::kError;
}

bool Statement::run() {
  switch (step()) {
    case StepResult::kDone:
      return true;
    case StepResult::kRow:
      return db_.fail("statement returned rows where none were expected");
    case StepResult::kError:
      break;
  }
  return false;
}

bool Statement::reset() {
  if (!stmt_) return false;
  if (sqlite3_reset(stmt_) != SQLITE_OK) return db_.fail();
  return true;
}

int Statement::columnCount() const { return columns_; }

std::string Statement::columnName(int column) const {
  const char* name = stmt_ ? sqlite3_column_name(stmt_, column) : nullptr;
  return name ? name : "";
}

int Statement::columnIndex(std::string_view name) const {
  const int n = columnCount();
  for (int i = 0; i < n; ++i) {
    const char* c = sqlite3_column_name(stmt_, i);
    if (c && sqlite3_strnicmp(c, name.data(), static_cast<int>(name.size())) == 0 && c[name.size()] == '\0')
      return i;
  }
  return -1;
}

std::string Statement::text(int column) const {
  if (column < 0 || column >= columns_) return {};
  const unsigned char* t = sqlite3_column_text(stmt_, column);
  if (!t) return {};
  return std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string Statement::text(std::string_view name) const { return text(columnIndex(name)); }

int64_t Statement::int64(int column) const {
  return column >= 0 && column < columns_ ? sqlite3_column_int64(stmt_, column) : 0;
}

bool Statement::isNull(int column) const {
  return column < 0 || column >= columns_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Transaction::~Transaction() {
  if (active_) {
    // Keep the error text of the statement that failed, not of the rollback.
    const std::string error = db_.error();
    db_.exec("ROLLBACK");
    db_.fail(error);
  }
}

bool Transaction::begin() {
  assert(!active_);
  active_ = db_.exec("BEGIN IMMEDIATE");
  return active_;
}

bool Transaction::commit() {
  assert(active_);
  if (!db_.exec("COMMIT")) return false;  // destructor rolls back
  active_ = false;
  return true;
}

bool CreateDatabaseFile(const std::filesystem::path& file, std::string_view schema, std::string* error,
                        bool* created) {
  namespace fs = std::filesystem;
  if (created) *created = false;
  std::error_code ec;
  if (fs::exists(file, ec)) return true;
  bool ok = false;
  {
    Database db;
    if (db.open(file, Database::OpenMode::kReadWriteCreate)) {
      Transaction tx(db);
      ok = tx.begin() && db.exec(schema) && tx.commit();
    }
    if (!ok && error) *error = db.error();
  }
  if (!ok) {
    fs::remove(file, ec);
    fs::remove(fs::path(file.string() + "-journal"), ec);
    return false;
  }
  if (created) *created = true;
  return true;
}

}  // namespace tessaly
