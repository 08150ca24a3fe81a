#include "base/sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cassert>
#include <utility>

namespace tessaly {

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), error_(std::move(other.error_)), code_(other.code_) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    error_ = std::move(other.error_);
    code_ = other.code_;
  }
  return *this;
}

bool Database::open(const std::filesystem::path& file, OpenMode mode) {
  close();
  error_.clear();
  code_ = 0;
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
    code_ = rc & 0xff;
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
  if (!db_) return fail("database is not open", SQLITE_MISUSE);
  // sqlite3_exec needs a terminated string.
  const std::string text(sql);
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    error_ = message ? message : sqlite3_errmsg(db_);
    code_ = rc & 0xff;
    sqlite3_free(message);
    return false;
  }
  return true;
}

int64_t Database::changes() const { return db_ ? sqlite3_changes64(db_) : 0; }

bool Database::busy() const { return code_ == SQLITE_BUSY || code_ == SQLITE_LOCKED; }

bool Database::fail() {
  if (!db_) return fail("database is not open", SQLITE_MISUSE);
  error_ = sqlite3_errmsg(db_);
  code_ = sqlite3_errcode(db_) & 0xff;
  return false;
}

bool Database::fail(std::string message, int code) {
  error_ = std::move(message);
  code_ = code;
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
    // Keep the failure of the statement that failed, not of the rollback.
    const std::string error = db_.error();
    const int code = db_.errorCode();
    db_.exec("ROLLBACK");
    db_.fail(error, code);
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

namespace {

// Objects in the file's schema (tables, indexes, ...); 0 for an empty file.
bool SchemaObjects(Database& db, int64_t* n) {
  Statement st(db, "select count(*) from sqlite_master");
  if (st.step() != Statement::StepResult::kRow) return false;
  *n = st.int64(0);
  return true;
}

// How often an operation that lost the lock to another writer is run again
// before the failure is reported. Each attempt waits the busy timeout.
constexpr int kCreateAttempts = 3;

}  // namespace

bool CreateDatabaseFile(const std::filesystem::path& file, std::string_view schema, std::string* error,
                        bool* created, int busyMs) {
  if (created) *created = false;
  // O_EXCL: of two processes racing to make the file, exactly one makes it.
  // Any other failure (a missing folder, no permission) is left to the
  // engine's open below, whose message the caller gets.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);

  Database db;
  for (int attempt = 1;; ++attempt) {
    bool wrote = false;
    bool ok = db.open(file, Database::OpenMode::kReadWrite);
    if (ok) {
      db.setBusyTimeout(busyMs);
      int64_t objects = 0;
      // Look without the write lock first: an existing journal, even a
      // write-protected one, is left alone at no cost.
      ok = SchemaObjects(db, &objects);
      if (ok && objects == 0) {
        Transaction tx(db);
        // Under the lock, look again: another process may have written the
        // schema (and more) since.
        ok = tx.begin() && SchemaObjects(db, &objects);
        if (ok && objects == 0) ok = wrote = db.exec(schema);
        ok = ok && tx.commit();
      }
    }
    if (ok) {
      if (created) *created = wrote;
      return true;
    }
    if (!db.busy() || attempt == kCreateAttempts) break;
  }
  if (error) *error = db.error();
  return false;
}

}  // namespace tessaly
