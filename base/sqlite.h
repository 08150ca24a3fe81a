#pragma once
// Thin RAII helpers over the SQLite C API, shared by the journal, the fee
// table and the formula library.
//
// Invariants:
//  - Values never enter SQL text: every value goes through a bind call, so a
//    quote character in a user name or code is data, not syntax.
//  - A failure is reported as false and leaves sqlite3_errmsg's text in the
//    Database's error(); nothing throws.
//  - A Statement is finalised before its Database closes (declare it after the
//    Database in the same scope, or in an inner one).
//  - Transaction rolls back on scope exit unless commit() succeeded, so an
//    early return never leaves half an operation in the file.
//  - Nothing here deletes a database file or its -journal: another process
//    may hold either open (see CreateDatabaseFile).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tessaly {

class Database {
 public:
  enum class OpenMode {
    kReadWrite,        // the file must exist; opened read-only by the engine when write-protected
    kReadWriteCreate,  // creates an empty file when missing
    kReadOnly,
  };

  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;

  bool open(const std::filesystem::path& file, OpenMode mode = OpenMode::kReadWrite);
  void close();
  bool isOpen() const { return db_ != nullptr; }

  // How long a statement waits for another connection's lock before the
  // engine gives up with "database is locked". 0 fails at once.
  void setBusyTimeout(int milliseconds);

  // Runs SQL text without parameters (one or more statements): schema text
  // and transaction control only, never text with values in it.
  bool exec(std::string_view sql);

  // Rows changed by the last INSERT, UPDATE or DELETE.
  int64_t changes() const;

  const std::string& error() const { return error_; }
  // The engine's primary result code of the last failure (SQLITE_BUSY, ...),
  // 0 before any failure.
  int errorCode() const { return code_; }
  // Whether the last failure was another connection's lock outlasting the
  // busy timeout: the operation may succeed when it is run again.
  bool busy() const;
  sqlite3* handle() const { return db_; }

  // Records the engine's current message and code as the failure; returns
  // false so callers can write `return db.fail();`.
  bool fail();
  // A failure of ours; code is the engine's code it stands for (SQLITE_ERROR
  // unless given).
  bool fail(std::string message, int code = 1);

 private:
  sqlite3* db_ = nullptr;
  std::string error_;
  int code_ = 0;
};

class Statement {
 public:
  enum class StepResult { kRow, kDone, kError };

  // Prepares one statement; ok() is false (and db.error() set) when the text
  // does not compile against the file's schema.
  Statement(Database& db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }

  // Parameters are numbered from 1. Text is bound as UTF-8 and copied.
  bool bind(int index, std::string_view text);
  bool bind(int index, int64_t value);
  bool bind(int index, double value);
  bool bindNull(int index);

  StepResult step();
  // Steps a statement that returns no rows; false on an error or a row.
  bool run();
  bool reset();

  int columnCount() const;
  std::string columnName(int column) const;
  // Index of a result column by name, ignoring ASCII case; -1 when absent.
  int columnIndex(std::string_view name) const;
  // The column as text in the engine's conversion; NULL reads as "".
  std::string text(int column) const;
  std::string text(std::string_view name) const;
  int64_t int64(int column) const;
  bool isNull(int column) const;

 private:
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
  int columns_ = 0;  // fixed once prepared
};

class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db) {}
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // BEGIN IMMEDIATE: takes the write lock up front, so a read-then-write
  // sequence cannot be overtaken by another writer between its steps.
  bool begin();
  bool commit();

 private:
  Database& db_;
  bool active_ = false;
};

// Gives `file` the schema when it holds no schema yet: a missing file is
// created (exclusively, so two callers never both believe they made it), and
// an empty database (a zero-byte file left by an interrupted copy or by a
// creation that failed) gets its tables too. A file with any table is left
// as it is; checking that it is the right schema is the caller's business.
//
// Two processes may run this on one fresh folder at the same moment: the
// schema is written under the write lock (BEGIN IMMEDIATE, waiting up to
// busyMs for the other), after checking again that no schema arrived in the
// meantime, so exactly one of them writes it and both succeed. A failure
// never deletes anything: the file, even one this call made, may already
// be open in another process that is about to write its trades into it;
// an empty file left behind is given its schema by the next call.
// *created says whether this call wrote the schema.
bool CreateDatabaseFile(const std::filesystem::path& file, std::string_view schema, std::string* error,
                        bool* created = nullptr, int busyMs = 5000);

}  // namespace tessaly
