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

const char* CanonicalTable(std::string_view name) {
  for (const char* t : kTables) {
    const std::string_view s(t);
    if (s.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < s.size() && same; ++i) {
      const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
      same = lower(s[i]) == lower(name[i]);
    }
    if (same) return t;
  }
  return nullptr;
}

bool CountIn(Database& db, const char* table, int64_t* count) {
  Statement st(db, std::string("select count(*) from \"") + table + "\"");
  if (!st.ok() || st.step() != Statement::StepResult::kRow) return false;
  *count = st.int64(0);
  return true;
}

bool InsertPropertyIn(Database& db, PropertyRow& row) {
  int64_t n = 0;
  if (!CountIn(db, "property", &n)) return false;
  row.SNo = std::to_string(n);
  Statement st(db, "INSERT INTO \"property\" VALUES (?1,?2,?3,?4,?5);");
  return st.bind(1, row.SNo) && st.bind(2, row.sProperty) && st.bind(3, row.sUserName) &&
         st.bind(4, row.sTime) && st.bind(5, row.SGuid) && st.run();
}

bool DeleteUserRows(Database& db, const char* table, const std::string& user) {
  Statement st(db, std::string("delete from ") + table + " where sUsername=?1");
  return st.bind(1, user) && st.run();
}

bool ResetIn(Database& db, const std::string& user, std::string_view capital) {
  if (!DeleteUserRows(db, "property", user) || !DeleteUserRows(db, "Tradelog", user) ||
      !DeleteUserRows(db, "TBankStock", user))
    return false;

  PropertyRow point;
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
  const std::string key = NewRowKey();
  Statement st(db, "INSERT INTO \"TUser\" VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)");
  return st.bind(1, user) && st.bind(2, password) && st.bind(3, int64_t{10000}) && st.bind(4, 0.0) &&
         st.bind(5, 0.0) && st.bind(6, 0.0) && st.bind(7, 0.0) && st.bind(8, int64_t{10000}) &&
         st.bind(9, int64_t{0}) && st.bind(10, int64_t{0}) && st.bind(11, int64_t{1}) && st.bind(12, key) &&
         st.run();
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

int RowNumberOf(const std::string& text) {
  const double v = std::trunc(NumberOr(text, 0));
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

constexpr const char* kSelectEquity = "select * from property where sUsername=?1";
constexpr const char* kSelectUser = "select * from TUser where( sUsername=?1)";

}  // namespace

bool Journal::Open(Database& db) {
  if (!db.open(file_, Database::OpenMode::kReadWrite)) return Fail(db);
  db.setBusyTimeout(busyMs_);
  return true;
}

bool Journal::Fail(const Database& db) {
  error_ = db.error();
  return false;
}

bool Journal::CreateIfMissing(bool* created) {
  std::string schema;
  for (const char* statement : kJournalSchema) schema += statement;
  error_.clear();
  return CreateDatabaseFile(file_, schema, &error_, created);
}

bool Journal::CountRows(std::string_view table, int64_t* count) {
  error_.clear();
  const char* name = CanonicalTable(table);
  if (!name) {
    error_ = "no such table: " + std::string(table);
    return false;
  }
  Database db;
  if (!Open(db)) return false;
  return CountIn(db, name, count) || Fail(db);
}

bool Journal::InsertTradelog(TradelogRow& row) {
  error_.clear();
  Database db;
  if (!Open(db)) return false;
  Transaction tx(db);
  if (!tx.begin()) return Fail(db);
  int64_t n = 0;
  if (!CountIn(db, "Tradelog", &n)) return Fail(db);
  row.SNo = std::to_string(n);
  Statement st(db,
               "INSERT INTO \"Tradelog\" VALUES "
               "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20);");
  const std::string* values[] = {&row.SNo,          &row.sStockName,   &row.sStockCode,  &row.sUserName,
                                 &row.sfrequency,   &row.sTradeDirect, &row.sDate,       &row.sQuantity,
                                 &row.sPrice,       &row.sCommission,  &row.sTradeTurnover, &row.sRemain,
                                 &row.sProfit,      &row.sProfitRatio, &row.sInterval,   &row.sTime,
                                 &row.sReason,      &row.sPicPath,     &row.sGuid,       &row.sOther};
  for (int i = 0; i < 20; ++i)
    if (!st.bind(i + 1, *values[i])) return Fail(db);
  if (!st.run()) return Fail(db);
  return tx.commit() || Fail(db);
}

bool Journal::InsertProperty(PropertyRow& row) {
  error_.clear();
  Database db;
  if (!Open(db)) return false;
  Transaction tx(db);
  if (!tx.begin() || !InsertPropertyIn(db, row) || !tx.commit()) return Fail(db);
  return true;
}

bool Journal::ResetUserJournal(const std::string& user, std::string_view capital) {
  error_.clear();
  Database db;
  if (!Open(db)) return false;
  Transaction tx(db);
  if (!tx.begin() || !ResetIn(db, user, capital) || !tx.commit()) return Fail(db);
  return true;
}

bool Journal::EnsureUserJournal(const std::string& user, bool* reset) {
  error_.clear();
  if (reset) *reset = false;
  Database db;
  if (!Open(db)) return false;
  bool found = false;
  // Look first without a write lock, so a read-only journal of a known user
  // still lets the user in; check again under the lock before resetting.
  if (!HasUserRow(db, kSelectEquity, user, &found)) return Fail(db);
  if (found) return true;
  Transaction tx(db);
  if (!tx.begin() || !HasUserRow(db, kSelectEquity, user, &found)) return Fail(db);
  if (!found && !ResetIn(db, user, "1000000")) return Fail(db);
  if (!tx.commit()) return Fail(db);
  if (reset) *reset = !found;
  return true;
}

bool Journal::LoadUserState(const std::string& user, TqhAcount& account, ReplayPlace* place) {
  error_.clear();
  Database db;
  if (!Open(db)) return false;
  {
    Statement st(db, kSelectUser);
    if (!st.bind(1, user)) return Fail(db);
    const auto r = st.step();
    if (r == Statement::StepResult::kError) return Fail(db);
    if (r == Statement::StepResult::kRow) {
      account.Fkyzj = NumberOr(st.text("kyzj"), 0);
      account.ddcc = NumberOr(st.text("ddcc"), 0);
      account.kdcc = NumberOr(st.text("kdcc"), 0);
      account.ddccj = NumberOr(st.text("ddccj"), 0);
      account.kdccj = NumberOr(st.text("kdccj"), 0);
      if (place) *place = ReplayPlace{true, RowNumberOf(st.text("ksh")), RowNumberOf(st.text("dqh"))};
      return true;
    }
  }
  Transaction tx(db);
  if (!tx.begin() || !ResetIn(db, user, "10000") || !tx.commit()) return Fail(db);
  account.csh(10000);
  if (place) *place = ReplayPlace{};
  return true;
}

bool Journal::SaveUserState(const std::string& user, const TqhAcount& account, int lastRow,
                            const std::string& fileName, int startRow) {
  error_.clear();
  Database db;
  if (!Open(db)) return false;
  Statement st(db,
               "update Tuser set kyzj=?1, ddcc=?2,kdcc=?3,ddccj=?4,kdccj=?5,dqh=?6,gpdm=?7,ksh=?8 "
               "where susername=?9;");
  const bool ok = st.bind(1, Fixed4(account.Fkyzj)) && st.bind(2, Fixed4(account.ddcc)) &&
                  st.bind(3, Fixed4(account.kdcc)) && st.bind(4, Fixed4(account.ddccj)) &&
                  st.bind(5, Fixed4(account.kdccj)) && st.bind(6, Fixed4(lastRow)) && st.bind(7, fileName) &&
                  st.bind(8, Fixed4(startRow)) && st.bind(9, user) && st.run();
  return ok || Fail(db);
}

bool Journal::ListTrades(const std::string& user, std::vector<TradelogRow>* rows) {
  error_.clear();
  rows->clear();
  Database db;
  if (!Open(db)) return false;
  Statement st(db, "select * from Tradelog where sUsername=?1;");
  if (!st.bind(1, user)) return Fail(db);
  // Columns are looked up by name once; the row layout follows them.
  static constexpr const char* kNames[20] = {
      "SNo",     "sStockName", "sStockCode",     "sUserName", "sfrequency",   "sTradeDirect", "sDate",
      "sQuantity", "sPrice",   "sCommission",    "sTradeTurnover", "sRemain", "sProfit",      "sProfitRatio",
      "sInterval", "sTime",    "sReason",        "sPicPath",  "sGuid",        "sOther"};
  int index[20];
  for (int i = 0; i < 20; ++i) index[i] = st.columnIndex(kNames[i]);
  for (;;) {
    const auto r = st.step();
    if (r == Statement::StepResult::kDone) return true;
    if (r == Statement::StepResult::kError) {
      rows->clear();
      return Fail(db);
    }
    TradelogRow& t = rows->emplace_back();
    std::string* fields[20] = {&t.SNo,         &t.sStockName,   &t.sStockCode,     &t.sUserName, &t.sfrequency,
                               &t.sTradeDirect, &t.sDate,       &t.sQuantity,      &t.sPrice,    &t.sCommission,
                               &t.sTradeTurnover, &t.sRemain,   &t.sProfit,        &t.sProfitRatio, &t.sInterval,
                               &t.sTime,       &t.sReason,      &t.sPicPath,       &t.sGuid,     &t.sOther};
    for (int i = 0; i < 20; ++i) *fields[i] = st.text(index[i]);
  }
}

bool Journal::Statistics(const std::string& user, TradeStatistics* stats) {
  error_.clear();
  *stats = TradeStatistics{};
  Database db;
  if (!Open(db)) return false;
  {
    Statement st(db,
                 "  SELECT Sum(Tradelog.sProfit) AS sump,  Sum(Tradelog.sCommission) AS "
                 "sumcom,(Sum(Tradelog.sProfit)-Sum(Tradelog.sCommission))  AS jyl,Max(Tradelog.sProfit) AS maxp, "
                 "Min(Tradelog.sProfit) AS minp FROM Tradelog where sUsername=?1;");
    if (!st.bind(1, user) || st.step() != Statement::StepResult::kRow) return Fail(db);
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
  if (!count("  SELECT count(*) as ylcs FROM Tradelog where sUsername=?1 and Tradelog.sProfit>0 ;", &stats->ylcs) ||
      !count("  SELECT count(*) as ylcs FROM Tradelog where sUsername=?1 and Tradelog.sProfit<0 ;", &stats->kscs)) {
    *stats = TradeStatistics{};
    return Fail(db);
  }
  return true;
}

bool Journal::EquityPoints(const std::string& user, std::vector<PropertyRow>* rows) {
  error_.clear();
  rows->clear();
  Database db;
  if (!Open(db)) return false;
  Statement st(db, "select * from property where sUsername=?1 order by sNo;");
  if (!st.bind(1, user)) return Fail(db);
  const int sno = st.columnIndex("SNo"), value = st.columnIndex("sProperty"), name = st.columnIndex("sUserName"),
            time = st.columnIndex("sTime"), key = st.columnIndex("SGuid");
  for (;;) {
    const auto r = st.step();
    if (r == Statement::StepResult::kDone) return true;
    if (r == Statement::StepResult::kError) {
      rows->clear();
      return Fail(db);
    }
    rows->push_back(PropertyRow{st.text(sno), st.text(value), st.text(name), st.text(time), st.text(key)});
  }
}

}  // namespace tessaly
