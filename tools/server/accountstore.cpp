/*
 * Keeps accounts in one SQLite file. Each operation opens its own connection with a busy timeout,
 * runs one prepared statement with bound parameters, and closes the connection when the Database
 * goes out of scope, so no connection is shared between password workers. init must run first: it
 * creates the file with its schema, switches it to write-ahead logging, and checks that the table
 * has the expected columns.
 */
#include "accountstore.h"

#include <sqlite3.h>

#include <ctime>

#include "base/sqlite.h"

namespace tessaly::server {
namespace {

// A connection waits up to 5000 ms for a lock held elsewhere before an operation fails as busy.
constexpr int kBusyMs = 5000;

// The primary key uses SQLite's default BINARY collation, so names are unique byte for byte; add
// relies on this to report duplicates.
constexpr const char* kSchema =
    "CREATE TABLE accounts("
    " name TEXT PRIMARY KEY NOT NULL,"
    " hash TEXT NOT NULL,"
    " qq TEXT NOT NULL DEFAULT '',"
    " tel TEXT NOT NULL DEFAULT '',"
    " mail TEXT NOT NULL DEFAULT '',"
    " mac TEXT NOT NULL DEFAULT '',"
    " created INTEGER NOT NULL,"
    " changed INTEGER NOT NULL);";

bool Open(const std::filesystem::path& file, Database* db, std::string* error) {
  if (!db->open(file, Database::OpenMode::kReadWrite)) {
    *error = db->error();
    return false;
  }
  db->setBusyTimeout(kBusyMs);
  return true;
}

// Seconds since the epoch, stored in created and changed.
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

bool SqliteAccountStore::init(std::string* error) {
  if (!CreateDatabaseFile(file_, kSchema, error, nullptr, kBusyMs)) return false;
  Database db;
  if (!Open(file_, &db, error)) return false;
  // Persistent for the file: readers no longer wait for a writer.
  if (!db.exec("PRAGMA journal_mode=WAL;")) {
    *error = db.error();
    return false;
  }
  // LIMIT 0 fetches nothing, but the statement only prepares when the table and both columns
  // exist, which catches a file of another schema.
  Statement check(db, "SELECT name, hash FROM accounts LIMIT 0");
  if (!check.ok()) {
    *error = file_.string() + " is not an account database: " + db.error();
    return false;
  }
  return true;
}

AccountStore::Result SqliteAccountStore::find(const std::string& name, AccountRecord* record,
                                              std::string* error) {
  Database db;
  if (!Open(file_, &db, error)) return Result::kError;
  Statement st(db, "SELECT name, hash, qq, tel, mail, mac FROM accounts WHERE name = ?1");
  if (!st.ok() || !st.bind(1, name)) {
    *error = db.error();
    return Result::kError;
  }
  // Only the first step is taken; the primary key allows at most one row per name.
  switch (st.step()) {
    case Statement::StepResult::kDone:
      return Result::kNotFound;
    case Statement::StepResult::kError:
      *error = db.error();
      return Result::kError;
    case Statement::StepResult::kRow:
      break;
  }
  record->name = st.text(0);
  record->passwordHash = st.text(1);
  record->qq = st.text(2);
  record->tel = st.text(3);
  record->mail = st.text(4);
  record->mac = st.text(5);
  return Result::kOk;
}

AccountStore::Result SqliteAccountStore::add(const AccountRecord& r, std::string* error) {
  Database db;
  if (!Open(file_, &db, error)) return Result::kError;
  // ?7 is bound once and used for both columns, so a new account's created and changed times are
  // equal.
  Statement st(db,
               "INSERT INTO accounts(name, hash, qq, tel, mail, mac, created, changed)"
               " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)");
  if (!st.ok() || !st.bind(1, r.name) || !st.bind(2, r.passwordHash) || !st.bind(3, r.qq) ||
      !st.bind(4, r.tel) || !st.bind(5, r.mail) || !st.bind(6, r.mac) || !st.bind(7, Now())) {
    *error = db.error();
    return Result::kError;
  }
  if (st.run()) return Result::kOk;
  // The primary key refuses a second account of the same name, also when
  // two additions race (in this process or another).
  if (sqlite3_extended_errcode(db.handle()) == SQLITE_CONSTRAINT_PRIMARYKEY) return Result::kDuplicate;
  *error = db.error();
  return Result::kError;
}

AccountStore::Result SqliteAccountStore::setPasswordHash(const std::string& name, const std::string& hash,
                                                         std::string* error) {
  Database db;
  if (!Open(file_, &db, error)) return Result::kError;
  Statement st(db, "UPDATE accounts SET hash = ?2, changed = ?3 WHERE name = ?1");
  if (!st.ok() || !st.bind(1, name) || !st.bind(2, hash) || !st.bind(3, Now()) || !st.run()) {
    *error = db.error();
    return Result::kError;
  }
  // One changed row means the name matched; zero rows means no such account.
  return db.changes() == 1 ? Result::kOk : Result::kNotFound;
}

}  // namespace tessaly::server
