/*
 * Implements the trade journal in an SQLite file. Each public method runs its work through Run,
 * which opens a fresh read-write connection and sets the busy timeout. When the failure was a
 * lock, Run repeats the whole operation, up to kAttempts times. Writing methods validate their
 * numeric texts before opening the file, then work inside a transaction, so a trade, its equity
 * point and the user's saved state are committed together. Readers check the layout with
 * CheckTables or look up columns by name, and they empty their outputs on failure. Row numbers
 * (SNo) are taken from the table's row count just before the insert.
 */
#include "trading/journal.h"

#include <climits>
#include <cmath>

#include "base/cformat.h"
#include "base/rowkey.h"
#include "base/sqlite.h"

namespace tessaly {
namespace {

// Table names cannot be parameters; CountRows accepts these and no others.
constexpr const char* kTables[] = {"property", "Tradelog", "TUser", "TBankStock"};

// ASCII case-insensitive comparison. Bytes outside A–Z, including UTF-8 sequences, must match
// exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Returns the spelling from kTables, so the name quoted into SQL is always one of the four fixed
// strings and never the caller's text.
const char* CanonicalTable(std::string_view name) {
  for (const char* t : kTables)
    if (SameName(t, name)) return t;
  return nullptr;
}

// A failed prepare, or a step that yields no row, counts as a failure.
bool CountIn(Database& db, const char* table, int64_t* count) {
  Statement st(db, std::string("select count(*) from \"") + table + "\"");
  if (!st.ok() || st.step() != Statement::StepResult::kRow) return false;
  *count = st.int64(0);
  return true;
}

// SNo is the row count before the insert, so an empty table numbers its first row 0. Every caller
// runs this inside a transaction, so the count and the insert see the same table.
bool InsertPropertyIn(Database& db, PropertyRow& row) {
  int64_t n = 0;
  if (!CountIn(db, "property", &n)) return false;
  // The caller's row is updated, so it sees the number that was written.
  row.SNo = std::to_string(n);
  Statement st(db, "INSERT INTO \"property\" VALUES (?1,?2,?3,?4,?5);");
  return st.bind(1, row.SNo) && st.bind(2, row.sProperty) && st.bind(3, row.sUserName) &&
         st.bind(4, row.sTime) && st.bind(5, row.SGuid) && st.run();
}

// table is only ever one of the literal names passed below; user goes through a parameter.
bool DeleteUserRows(Database& db, const char* table, const std::string& user) {
  Statement st(db, std::string("delete from ") + table + " where sUsername=?1");
  return st.bind(1, user) && st.run();
}

bool ResetIn(Database& db, const std::string& user, std::string_view capital) {
  if (!DeleteUserRows(db, "property", user) || !DeleteUserRows(db, "Tradelog", user) ||
      !DeleteUserRows(db, "TBankStock", user))
    return false;

  PropertyRow point;
  // A capital text that NumberOr cannot read becomes 0 before Fixed4 formats it.
  point.sProperty = Fixed4(NumberOr(capital, 0));
  point.sUserName = user;
  point.sTime = StampText(WallClock::now(), false);
  point.SGuid = NewRowKey();
  if (!InsertPropertyIn(db, point)) return false;

  // The historical statement wrote unquoted numeric literals into TEXT
  // columns (10000, 0.00, 0, 000001). Binding the same numbers lets the
  // engine apply the same affinity rule, so the row holds "10000", "0.0",
  // "0" and "1" exactly as it always did.
  const std::string password = NewRowKey();
  // The password and the key are two separate fresh keys.
  const std::string key = NewRowKey();
  Statement st(db, "INSERT INTO \"TUser\" VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)");
  return st.bind(1, user) && st.bind(2, password) && st.bind(3, int64_t{10000}) && st.bind(4, 0.0) &&
         st.bind(5, 0.0) && st.bind(6, 0.0) && st.bind(7, 0.0) && st.bind(8, int64_t{10000}) &&
         st.bind(9, int64_t{0}) && st.bind(10, int64_t{0}) && st.bind(11, int64_t{1}) && st.bind(12, key) &&
         st.run();
}

// The columns of each table, in the order the schema gives them. The
// inserts write values by position and the readers fetch columns by name,
// so a table with a column missing, added or moved is a damaged journal.
struct TableShape {
  const char* name;
  std::vector<const char*> columns;
};

// The static table is built once, on first use. ListTrades takes entry 1 as Tradelog, so the order
// of the entries matters.
const std::vector<TableShape>& JournalTables() {
  static const std::vector<TableShape> tables = {
      {"property", {"SNo", "sProperty", "sUserName", "sTime", "SGuid"}},
      {"Tradelog", {"SNo",       "sStockName",   "sStockCode", "sUserName",      "sfrequency", "sTradeDirect",
                    "sDate",     "sQuantity",    "sPrice",     "sCommission",    "sTradeTurnover", "sRemain",
                    "sProfit",   "sProfitRatio", "sInterval",  "sTime",          "sReason",    "sPicPath",
                    "sGuid",     "sOther"}},
      {"TUser", {"sUserName", "sPassWord", "Zzc", "ddcc", "kdcc", "ddccj", "kdccj", "kyzj", "dqh", "ksh", "gpdm",
                 "sGuid"}},
      {"TBankStock", {"sUserName", "sMoneyAccount", "Sjyfx", "syhye", "sTime", "sGuid"}},
  };
  return tables;
}

// Checks that the four tables exist with exactly the journal's columns;
// otherwise fails db with what is wrong.
bool CheckTables(Database& db) {
  for (const TableShape& table : JournalTables()) {
    std::vector<std::string> have;
    {
      Statement st(db, "select name from pragma_table_info(?1) order by cid");
      if (!st.bind(1, std::string_view(table.name))) return false;
      for (;;) {
        const auto r = st.step();
        if (r == Statement::StepResult::kError) return false;
        if (r == Statement::StepResult::kDone) break;
        have.push_back(st.text(0));
      }
    }
    if (have.empty()) return db.fail(std::string("no such table: ") + table.name);
    for (const char* column : table.columns) {
      bool found = false;
      // Column names compare case-insensitively, as SQLite itself treats them.
      for (const std::string& h : have) found = found || SameName(h, column);
      if (!found) return db.fail(std::string("table ") + table.name + " has no column " + column);
    }
    // This runs after the presence check, so every expected column exists by now. What is left to
    // report is a surplus column or a column in a different position.
    for (size_t i = 0; i < have.size(); ++i) {
      if (i >= table.columns.size())
        return db.fail(std::string("table ") + table.name + " has a column the journal does not know: " + have[i]);
      if (!SameName(have[i], table.columns[i]))
        return db.fail(std::string("table ") + table.name + " holds its columns in another order (" + have[i] +
                       " where " + table.columns[i] + " belongs)");
    }
  }
  return true;
}

// Index of a result column the reader needs; fails db when it is absent.
bool ColumnOf(Database& db, const Statement& st, const char* table, const char* name, int* index) {
  *index = st.columnIndex(name);
  // When the column is absent, the value of db.fail is what gets returned.
  return *index >= 0 || db.fail(std::string("table ") + table + " has no column " + name);
}

// A stored number text the journal writes: empty or a finite number.
bool NumberTextOk(const std::string& text) {
  double v = 0;
  // An empty text passes, so a blank money column is allowed. Anything else must parse with
  // ParseNumber.
  return text.empty() || ParseNumber(text, &v);
}

constexpr const char* kNotFinite = "a value to be journalled is not a finite number; nothing was written";

// Only the money columns are checked; the quantity and ratio texts are written as given.
bool RowFinite(const TradelogRow& r) {
  for (const std::string* t : {&r.sPrice, &r.sCommission, &r.sTradeTurnover, &r.sRemain, &r.sProfit})
    if (!NumberTextOk(*t)) return false;
  return true;
}

// These are the account fields that SaveStateIn writes.
bool StateFinite(const TqhAcount& a) {
  for (double v : {a.Fkyzj, a.ddcc, a.kdcc, a.ddccj, a.kdccj})
    if (!std::isfinite(v)) return false;
  return true;
}

bool InsertTradelogIn(Database& db, TradelogRow& row) {
  int64_t n = 0;
  if (!CountIn(db, "Tradelog", &n)) return false;
  row.SNo = std::to_string(n);
  Statement st(db,
               "INSERT INTO \"Tradelog\" VALUES "
               "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20);");
  const std::string* values[] = {&row.SNo,          &row.sStockName,   &row.sStockCode,  &row.sUserName,
                                 &row.sfrequency,   &row.sTradeDirect, &row.sDate,       &row.sQuantity,
                                 &row.sPrice,       &row.sCommission,  &row.sTradeTurnover, &row.sRemain,
                                 &row.sProfit,      &row.sProfitRatio, &row.sInterval,   &row.sTime,
                                 &row.sReason,      &row.sPicPath,     &row.sGuid,       &row.sOther};
  // Bind positions 1 to 20 follow values, which is the Tradelog column order CheckTables requires.
  for (int i = 0; i < 20; ++i)
    if (!st.bind(i + 1, *values[i])) return false;
  return st.run();
}

// Every number, the two row numbers included, is stored as Fixed4 text. SQLite matches the table
// name Tuser to TUser case-insensitively.
bool SaveStateIn(Database& db, const std::string& user, const TqhAcount& account, int lastRow,
                 const std::string& fileName, int startRow) {
  Statement st(db,
               "update Tuser set kyzj=?1, ddcc=?2,kdcc=?3,ddccj=?4,kdccj=?5,dqh=?6,gpdm=?7,ksh=?8 "
               "where susername=?9;");
  return st.bind(1, Fixed4(account.Fkyzj)) && st.bind(2, Fixed4(account.ddcc)) && st.bind(3, Fixed4(account.kdcc)) &&
         st.bind(4, Fixed4(account.ddccj)) && st.bind(5, Fixed4(account.kdccj)) && st.bind(6, Fixed4(lastRow)) &&
         st.bind(7, fileName) && st.bind(8, Fixed4(startRow)) && st.bind(9, user) && st.run();
}

// Whether the query (one parameter, the user) returns a row.
bool HasUserRow(Database& db, const char* sql, const std::string& user, bool* found) {
  Statement st(db, sql);
  if (!st.bind(1, user)) return false;
  const auto r = st.step();
  if (r == Statement::StepResult::kError) return false;
  *found = r == Statement::StepResult::kRow;
  return true;
}

// Truncates toward zero and clamps to the int range, so "12.9" reads 12, "-3.5" reads -3, an
// unreadable text reads 0 and 1e12 reads INT_MAX.
int RowNumberOf(const std::string& text) {
  const double v = std::trunc(NumberOr(text, 0));
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

constexpr const char* kSelectEquity = "select * from property where sUsername=?1";
constexpr const char* kSelectUser = "select * from TUser where( sUsername=?1)";

}  // namespace

template <typename Op>
bool Journal::Run(Op&& op) {
  error_.clear();
  // Each attempt opens its own connection, so op must be safe to run again from the start. That is
  // why the readers clear their outputs at the top of their lambdas.
  for (int attempt = 1;; ++attempt) {
    Database db;
    if (!db.open(file_, Database::OpenMode::kReadWrite)) {
      error_ = db.error();
      return false;
    }
    db.setBusyTimeout(busyMs_);
    if (op(db)) return true;
    // A lock that outlasted the busy timeout, or one the engine refused to
    // wait for (a reader that would have to take the write lock while a
    // writer waits for it to finish), is gone once the other connection is
    // done: the whole operation runs again from its start.
    if (!db.busy() || attempt >= kAttempts) {
      // Any failure other than a lock, or a lock on the last attempt, reports the message of that
      // attempt's connection.
      error_ = db.error();
      return false;
    }
  }
}

bool Journal::CreateIfMissing(bool* created) {
  std::string schema;
  // The schema statements are joined into one script.
  for (const char* statement : kJournalSchema) schema += statement;
  error_.clear();
  if (!CreateDatabaseFile(file_, schema, &error_, created, busyMs_)) return false;
  // An existing file is checked as well, so a file whose tables differ from the journal's is
  // reported rather than used.
  return Run([](Database& db) { return CheckTables(db); });
}

bool Journal::CountRows(std::string_view table, int64_t* count) {
  error_.clear();
  // An unknown table name is refused before any SQL is built.
  const char* name = CanonicalTable(table);
  if (!name) {
    error_ = "no such table: " + std::string(table);
    return false;
  }
  return Run([&](Database& db) { return CountIn(db, name, count); });
}

bool Journal::InsertTradelog(TradelogRow& row) {
  // The row is validated before the file is opened, so a bad row writes nothing and nothing is
  // retried.
  if (!RowFinite(row)) {
    error_ = kNotFinite;
    return false;
  }
  return Run([&](Database& db) {
    Transaction tx(db);
    return tx.begin() && InsertTradelogIn(db, row) && tx.commit();
  });
}

bool Journal::InsertProperty(PropertyRow& row) {
  if (!NumberTextOk(row.sProperty)) {
    error_ = kNotFinite;
    return false;
  }
  return Run([&](Database& db) {
    Transaction tx(db);
    return tx.begin() && InsertPropertyIn(db, row) && tx.commit();
  });
}

bool Journal::ResetUserJournal(const std::string& user, std::string_view capital) {
  return Run([&](Database& db) {
    Transaction tx(db);
    return tx.begin() && ResetIn(db, user, capital) && tx.commit();
  });
}

bool Journal::EnsureUserJournal(const std::string& user, bool* reset) {
  // reset is optional. It becomes true only when this call committed a fresh user with a capital
  // of 1000000.
  if (reset) *reset = false;
  return Run([&](Database& db) {
    bool found = false;
    // Look first without a write lock, so a read-only journal of a known
    // user still lets the user in; check again under the lock before
    // resetting.
    if (!HasUserRow(db, kSelectEquity, user, &found)) return false;
    if (found) return true;
    Transaction tx(db);
    if (!tx.begin() || !HasUserRow(db, kSelectEquity, user, &found)) return false;
    if (!found && !ResetIn(db, user, "1000000")) return false;
    if (!tx.commit()) return false;
    // *reset is set only after the commit, so a retried attempt never leaves it true for a reset
    // that was not committed.
    if (reset) *reset = !found;
    return true;
  });
}

// Only the funds and the two positions are read into account; its other fields keep their values.
bool Journal::LoadUserState(const std::string& user, TqhAcount& account, ReplayPlace* place) {
  return Run([&](Database& db) {
    // A TUser without one of its columns would silently read as 0 funds.
    if (!CheckTables(db)) return false;
    {
      Statement st(db, kSelectUser);
      if (!st.bind(1, user)) return false;
      const auto r = st.step();
      if (r == Statement::StepResult::kError) return false;
      if (r == Statement::StepResult::kRow) {
        account.Fkyzj = NumberOr(st.text("kyzj"), 0);
        account.ddcc = NumberOr(st.text("ddcc"), 0);
        account.kdcc = NumberOr(st.text("kdcc"), 0);
        account.ddccj = NumberOr(st.text("ddccj"), 0);
        account.kdccj = NumberOr(st.text("kdccj"), 0);
        // ksh and dqh hold the startRow and lastRow that SaveStateIn stored.
        if (place) *place = ReplayPlace{true, RowNumberOf(st.text("ksh")), RowNumberOf(st.text("dqh"))};
        return true;
      }
    }
    Transaction tx(db);
    if (!tx.begin() || !ResetIn(db, user, "10000") || !tx.commit()) return false;
    // The account gets the same 10000 the reset wrote, so the account and the file agree.
    account.csh(10000);
    if (place) *place = ReplayPlace{};
    return true;
  });
}

bool Journal::SaveUserState(const std::string& user, const TqhAcount& account, int lastRow,
                            const std::string& fileName, int startRow) {
  if (!StateFinite(account)) {
    error_ = kNotFinite;
    return false;
  }
  return Run([&](Database& db) { return SaveStateIn(db, user, account, lastRow, fileName, startRow); });
}

bool Journal::WriteTrade(TradeRows& rows, const std::string& user, const TqhAcount& after,
                         const ReplayState& replay) {
  // Every text is validated before the file is opened, the optional equity point included.
  if (!StateFinite(after) || !RowFinite(rows.trade) || (rows.point && !NumberTextOk(rows.point->sProperty))) {
    error_ = kNotFinite;
    return false;
  }
  return Run([&](Database& db) {
    Transaction tx(db);
    // The commit is reached only when the layout check, the trade, the optional equity point and
    // the state update have all succeeded.
    return tx.begin() && CheckTables(db) && InsertTradelogIn(db, rows.trade) &&
           (!rows.point || InsertPropertyIn(db, *rows.point)) &&
           SaveStateIn(db, user, after, replay.lastRow, replay.fileName, replay.startRow) && tx.commit();
  });
}

bool Journal::ListTrades(const std::string& user, std::vector<TradelogRow>* rows) {
  // rows is emptied here, at the start of each attempt and after a final failure, so rows from a
  // failed attempt never remain.
  rows->clear();
  const bool ok = Run([&](Database& db) {
    rows->clear();
    Statement st(db, "select * from Tradelog where sUsername=?1;");
    if (!st.bind(1, user)) return false;
    // Columns are looked up by name once; the row layout follows them.
    const std::vector<const char*>& names = JournalTables()[1].columns;
    int index[20];
    for (int i = 0; i < 20; ++i)
      if (!ColumnOf(db, st, "Tradelog", names[i], &index[i])) return false;
    for (;;) {
      const auto r = st.step();
      if (r == Statement::StepResult::kDone) return true;
      if (r == Statement::StepResult::kError) return false;
      TradelogRow& t = rows->emplace_back();
      std::string* fields[20] = {&t.SNo,         &t.sStockName,   &t.sStockCode,     &t.sUserName, &t.sfrequency,
                                 &t.sTradeDirect, &t.sDate,       &t.sQuantity,      &t.sPrice,    &t.sCommission,
                                 &t.sTradeTurnover, &t.sRemain,   &t.sProfit,        &t.sProfitRatio, &t.sInterval,
                                 &t.sTime,       &t.sReason,      &t.sPicPath,       &t.sGuid,     &t.sOther};
      for (int i = 0; i < 20; ++i) *fields[i] = st.text(index[i]);
    }
  });
  if (!ok) rows->clear();
  return ok;
}

bool Journal::Statistics(const std::string& user, TradeStatistics* stats) {
  *stats = TradeStatistics{};
  const bool ok = Run([&](Database& db) {
    {
      Statement st(db,
                   "  SELECT Sum(Tradelog.sProfit) AS sump,  Sum(Tradelog.sCommission) AS "
                   "sumcom,(Sum(Tradelog.sProfit)-Sum(Tradelog.sCommission))  AS jyl,Max(Tradelog.sProfit) AS maxp, "
                   "Min(Tradelog.sProfit) AS minp FROM Tradelog where sUsername=?1;");
      // An aggregate query returns one row even for a user with no trades, so a missing row means
      // failure.
      if (!st.bind(1, user) || st.step() != Statement::StepResult::kRow) return false;
      stats->sump = st.text("sump");
      stats->sumcom = st.text("sumcom");
      stats->jyl = st.text("jyl");
      stats->maxp = st.text("maxp");
      stats->minp = st.text("minp");
    }
    const auto count = [&](const char* sql, int64_t* out) {
      Statement st(db, sql);
      if (!st.bind(1, user) || st.step() != Statement::StepResult::kRow) return false;
      *out = st.int64(0);
      return true;
    };
    // Winners and losers are counted by two queries with the same user parameter. A trade that
    // matches neither condition is in neither count.
    return count("  SELECT count(*) as ylcs FROM Tradelog where sUsername=?1 and Tradelog.sProfit>0 ;",
                 &stats->ylcs) &&
           count("  SELECT count(*) as ylcs FROM Tradelog where sUsername=?1 and Tradelog.sProfit<0 ;",
                 &stats->kscs);
  });
  if (!ok) *stats = TradeStatistics{};
  return ok;
}

bool Journal::EquityPoints(const std::string& user, std::vector<PropertyRow>* rows) {
  rows->clear();
  const bool ok = Run([&](Database& db) {
    rows->clear();
    Statement st(db, "select * from property where sUsername=?1 order by sNo;");
    if (!st.bind(1, user)) return false;
    int sno = 0, value = 0, name = 0, time = 0, key = 0;
    // The indexes are resolved before stepping, so a missing column fails even for a user with no
    // rows.
    if (!ColumnOf(db, st, "property", "SNo", &sno) || !ColumnOf(db, st, "property", "sProperty", &value) ||
        !ColumnOf(db, st, "property", "sUserName", &name) || !ColumnOf(db, st, "property", "sTime", &time) ||
        !ColumnOf(db, st, "property", "SGuid", &key))
      return false;
    for (;;) {
      const auto r = st.step();
      if (r == Statement::StepResult::kDone) return true;
      if (r == Statement::StepResult::kError) return false;
      // The fields are in the PropertyRow order SNo, sProperty, sUserName, sTime, SGuid.
      rows->push_back(PropertyRow{st.text(sno), st.text(value), st.text(name), st.text(time), st.text(key)});
    }
  });
  if (!ok) rows->clear();
  return ok;
}

}  // namespace tessaly
