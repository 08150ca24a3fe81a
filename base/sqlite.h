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
  sqlite3* handle() const { return db_; }

  // Records the engine's current message as the error text; returns false so
  // callers can write `return db.fail();`.
  bool fail();
  bool fail(std::string message);

 private:
  sqlite3* db_ = nullptr;
  std::string error_;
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

// Creates `file` with the given schema when it does not exist yet; an
// existing file is left alone. The schema runs in one transaction and a
// failed creation removes the file again, so a later start never finds a
// file that exists but lacks its tables. *created says whether it was made.
bool CreateDatabaseFile(const std::filesystem::path& file, std::string_view schema, std::string* error,
                        bool* created = nullptr);

}  // namespace tessaly
