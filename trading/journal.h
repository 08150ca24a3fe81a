#pragma once
// The trade journal log.mt3: trades, equity points, and per user the account
// state and replay position, so that a run resumes after a restart. Several
// users share the file; every row carries its user name.
//
// Invariants:
//  - Every operation opens the file, runs its statements and closes it again;
//    no connection outlives a call, so the file can be uploaded or replaced
//    between any two operations.
//  - Every value is bound as a parameter. The stored texts are what the
//    journal's historical statements stored; a name or code holding a quote
//    character is just data.
//  - An operation that writes more than one statement (numbering and
//    inserting a row, resetting a user, creating the schema, a trade with
//    its equity point and the account state after it) is one transaction
//    begun with the write lock (BEGIN IMMEDIATE): it either happens entirely
//    or not at all, and a crash at any moment leaves one or the other.
//  - Several processes may share the file. An operation waits for another's
//    lock up to the busy timeout and is run again from the start a few times
//    before "database is locked" is reported; only then does it fail.
//  - A failure returns false and leaves the engine's message (or ours, for a
//    damaged file) in error(); an account passed in is changed only by an
//    operation that succeeded.
//  - The file is never created by an ordinary operation: a missing journal is
//    an error ("unable to open database file"), not a fresh empty file.
//    CreateIfMissing also gives an empty file (zero bytes) its schema, and
//    reports a file whose tables or columns are not the journal's.
//  - No value that is not a finite number is written: an account holding one,
//    or a row whose number text reads as none, is refused before the file
//    is touched.
//  - SNo of Tradelog and property counts the rows of all users, so one user's
//    numbers have gaps when the file is shared.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trading/account.h"
#include "trading/journalrows.h"

namespace tessaly {

class Database;

// The four statements log.mt3 is created with. Their texts define the
// column affinities the statistics rely on (sCommission, sRemain and sProfit
// are NUMERIC, everything else TEXT).
inline constexpr const char* kJournalSchema[4] = {
    "CREATE TABLE \"property\" (\"SNo\" TEXT,\"sProperty\" TEXT,\"sUserName\" TEXT,\"sTime\" TEXT,\"SGuid\" "
    "TEXT,PRIMARY KEY (\"SGuid\"));",
    "CREATE TABLE \"Tradelog\" (\"SNo\" TEXT,\"sStockName\" TEXT,\"sStockCode\" TEXT,\"sUserName\" "
    "TEXT,\"sfrequency\" TEXT,\"sTradeDirect\" TEXT,\"sDate\" TEXT,\"sQuantity\" TEXT,\"sPrice\" "
    "TEXT,\"sCommission\" NUMERIC,\"sTradeTurnover\" TEXT,\"sRemain\" NUMERIC,\"sProfit\" "
    "NUMERIC,\"sProfitRatio\" TEXT,\"sInterval\" TEXT,\"sTime\" TEXT,\"sReason\" TEXT,\"sPicPath\" "
    "TEXT,\"sGuid\" TEXT,\"sOther\" TEXT,PRIMARY KEY (\"sGuid\"));",
    "CREATE TABLE \"TUser\" (\"sUserName\" TEXT,\"sPassWord\" TEXT,\"Zzc\" TEXT,\"ddcc\" TEXT,\"kdcc\" "
    "TEXT,\"ddccj\" TEXT,\"kdccj\" TEXT,\"kyzj\" TEXT,\"dqh\" TEXT,\"ksh\" TEXT,\"gpdm\" TEXT,\"sGuid\" "
    "TEXT,PRIMARY KEY (\"sGuid\")); ",
    "CREATE TABLE \"TBankStock\" (\"sUserName\" TEXT,\"sMoneyAccount\" TEXT,\"Sjyfx\" TEXT,\"syhye\" "
    "TEXT,\"sTime\" TEXT,\"sGuid\" TEXT,PRIMARY KEY (\"sGuid\")); ",
};

// Where the replay stands, written into TUser beside the account state.
struct ReplayState {
  int lastRow = 0;        // dqh: last visible row of the replay window
  int startRow = 0;       // ksh: start row of the replay window
  std::string fileName;   // gpdm: the loaded quote file
};

// Everything one executed trade writes, in one transaction: its Tradelog row,
// the equity point when it left the account flat, and (given separately) the
// account state after it.
struct TradeRows {
  TradelogRow trade;
  std::optional<PropertyRow> point;
};

// Where the replay stood when the state was saved.
struct ReplayPlace {
  bool restored = false;  // false: the user had no saved state and was reset
  int startRow = 0;       // ksh, truncated
  int lastRow = 0;        // dqh, truncated
};

// The journal view's statistics, as the engine returns them as text
// (sums and extremes of NUMERIC columns: "0", "120", "-35.5", "" when empty).
struct TradeStatistics {
  std::string sump;    // sum of sProfit
  std::string sumcom;  // sum of sCommission
  std::string jyl;     // sump - sumcom
  std::string maxp;
  std::string minp;
  int64_t ylcs = 0;  // trades with sProfit > 0
  int64_t kscs = 0;  // trades with sProfit < 0
};

class Journal {
 public:
  explicit Journal(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& file() const { return file_; }
  const std::string& error() const { return error_; }
  // How long one attempt of an operation waits for another process's lock
  // (default 5 s; an operation makes up to kAttempts attempts).
  void SetBusyTimeout(int milliseconds) { busyMs_ = milliseconds; }
  static constexpr int kAttempts = 3;

  // Creates the file with its four tables when it does not exist or is
  // empty, then checks that its tables and columns are the journal's: a
  // damaged file is reported here, before anything is read from it.
  // An existing journal is otherwise left as it is.
  bool CreateIfMissing(bool* created = nullptr);

  // Rows of one of the four tables, all users.
  bool CountRows(std::string_view table, int64_t* count);

  // Numbers the row (SNo = rows before it) and inserts it; row.SNo is set.
  bool InsertTradelog(TradelogRow& row);
  bool InsertProperty(PropertyRow& row);

  // Deletes the user's equity points, trades and bank rows, then adds an
  // equity point with the capital (read as a number, 0 when unreadable) and
  // a fresh TUser row for 10000 of funds. Earlier TUser rows stay; the next
  // SaveUserState overwrites them all alike.
  bool ResetUserJournal(const std::string& user, std::string_view capital);
  // Resets the user with a capital of 1000000 when the user has no equity
  // point yet (after a login). *reset says whether it did.
  bool EnsureUserJournal(const std::string& user, bool* reset = nullptr);

  // Restores funds and positions from the user's first TUser row (text that
  // is not a number reads as 0) and the replay place. A user without a row is
  // reset with 10000 in the file and in the account (csh). A file whose
  // tables or columns are not the journal's is reported, never read as 0s.
  bool LoadUserState(const std::string& user, TqhAcount& account, ReplayPlace* place);
  // Writes funds, positions ("%.4f"), last row, start row and quote file into
  // every TUser row of the user.
  bool SaveUserState(const std::string& user, const TqhAcount& account, int lastRow,
                     const std::string& fileName, int startRow);

  // One executed trade as one transaction: numbers and inserts rows.trade and
  // rows.point (when present), and saves `after` (the account once the trade
  // is done) with the replay place as SaveUserState does. After a crash or a
  // failure the file holds all of it or none of it; on failure the caller
  // still has the account from before the trade (see ExecuteTrade).
  bool WriteTrade(TradeRows& rows, const std::string& user, const TqhAcount& after, const ReplayState& replay);

  // The journal view's queries.
  bool ListTrades(const std::string& user, std::vector<TradelogRow>* rows);
  bool Statistics(const std::string& user, TradeStatistics* stats);
  // The user's equity points in the order of the text column SNo.
  bool EquityPoints(const std::string& user, std::vector<PropertyRow>* rows);

 private:
  // Opens the file and runs op(db) (which begins its own transaction when it
  // writes), again from the start while another writer's lock is the reason
  // it failed, at most kAttempts times. Leaves the failure in error_.
  template <typename Op>
  bool Run(Op&& op);

  std::filesystem::path file_;
  std::string error_;
  int busyMs_ = 5000;
};

}  // namespace tessaly
