// tessaly-cli account: replays a scripted trading session against the
// simulated account and, with --home and --user, against that user's journal,
// so a session can be reproduced and checked without the window.
//
// The session starts the way the program does: default contract parameters,
// an account with 10000 of funds, the login's journal checks, the user's saved
// state, and the stock parameters of the fee boxes (3 and 5 per mille).
// Trades are journalled as order entry journals them, with a placeholder
// picture path (no picture is written): each trade, its equity point and the
// account state after it in one transaction, and a trade the journal cannot
// take is undone and ends the run.
//
// Every number of a script is range-checked before it reaches the account:
// a text that is no number, or one outside the range its command allows,
// stops the run with the line number (exit code 2).
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/cformat.h"
#include "base/programfolder.h"
#include "base/rowkey.h"
#include "tools/cli/command.h"
#include "trading/account.h"
#include "trading/feetable.h"
#include "trading/journal.h"
#include "trading/sxf.h"
#include "trading/tradeparams.h"
#include "trading/traderecord.h"

namespace tessaly::cli {
namespace {

constexpr const char* kUsage =
    "account [--home DIR --user NAME] [--script FILE]   scripted trading session (stdin without --script)";

constexpr const char* kScriptHelp =
    "commands, one per line ('#' starts a comment):\n"
    "  funds X            set the available funds\n"
    "  fees BUY SELL      fee boxes in per mille (0 to 1000), applied as at an instrument load\n"
    "  code TEXT          instrument code, applied as at an instrument load\n"
    "  price P [DATE TIME]  current price (revalues); DATE TIME of the newest bar, e.g. 20231117 931\n"
    "                     (journalled as the trade's date, \"0-0\" until given)\n"
    "  slippage N         slippage in 0.0001 price units\n"
    "  buy Q | sell Q | short Q | cover Q\n"
    "  reset X            initialise the account (and the user's journal) with capital X\n"
    "  position           the account's position report\n"
    "  save [LAST START [FILE]]  save the account state and replay place in the journal\n"
    "                     (a journalled session also saves them when the script ends)\n"
    "  trades | stats | equity   the journal view's queries\n";

// The ranges script numbers must lie in. They keep every figure the account
// works out from them far inside the range of double.
constexpr double kMaxMoney = 1e15;     // funds, reset capital
constexpr double kMaxPrice = 1e9;      // price
constexpr double kMaxQuantity = 1e12;  // buy, sell, short, cover
constexpr double kMaxFeeRate = 1000;   // per mille: the whole traded amount

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

class Session {
 public:
  // Returns 0, or the exit code that ends the run.
  int Start(const std::string& home, const std::string& user);
  int Run(std::istream& in);

 private:
  int Line(int number, const std::vector<std::string>& w);
  int JournalLine(int number, const std::vector<std::string>& w);
  // False only when the journal failed; a refusal is printed and is no failure.
  bool Trade(const std::string& verb, double quantity, const std::string& quantityText);
  int JournalFailed(int number);
  int ApplyParams(int number);
  void PrintFields() const;
  // Reads a number of a script line within [lo, hi] (and whole when asked);
  // otherwise reports it with the line number and returns false.
  bool Number(const std::string& text, double* v, int line, double lo, double hi, const char* what,
              bool whole = false);
  std::string JournalName() const { return journal_->file().string(); }

  TSxf params_;
  TqhAcount account_;
  std::unique_ptr<Journal> journal_;
  std::string user_;
  std::string buyFee_ = "3", sellFee_ = "5", code_ = "000001";
  std::string barText_ = TradeDateText(0, 0);  // the newest bar's date-time
  ReplayPlace place_;
  std::string fileName_;
};

int Session::Start(const std::string& home, const std::string& user) {
  params_.Create(10, 0.003, 0.003, 0.2);
  account_.Create(0, 0, 0, 0, 10000);
  account_.sxf = params_.defsxf;
  if (!user.empty()) {
    user_ = user;
    std::error_code ec;
    fs::create_directories(home, ec);
    if (ec) return Fail("cannot make " + home + ": " + ec.message());
    std::string error;
    const fs::path feeTable = ResolvePath(home, "sxf.db");
    if (!EnsureFeeTable(feeTable, &error)) return Fail(feeTable.string() + ": " + error);
    journal_ = std::make_unique<Journal>(ResolvePath(home, "log.mt3"));
    bool reset = false;
    if (!journal_->CreateIfMissing() || !journal_->EnsureUserJournal(user_, &reset) ||
        !journal_->LoadUserState(user_, account_, &place_)) {
      std::fprintf(stderr, "tessaly-cli: %s: %s\n", journal_->file().c_str(), journal_->error().c_str());
      return 1;
    }
    const char* how = reset ? "new journal" : place_.restored ? "restored" : "no saved state, reset";
    std::printf("user %s: %s start=%d last=%d\n", user_.c_str(), how, place_.startRow, place_.lastRow);
  }
  if (int rc = ApplyParams(0)) return rc;
  PrintFields();
  return 0;
}

int Session::ApplyParams(int number) {
  std::string error;
  if (ApplyTradeParams(params_, account_, buyFee_, sellFee_, code_, &error)) return 0;
  return Fail("line " + std::to_string(number) + ": " + error);
}

void Session::PrintFields() const {
  const TqhAcount& a = account_;
  std::printf(
      "zzc=%s gpsz=%s kyzj=%s jsj=%s Fdyk=%s Bzjzy=%s dtqy=%s zjfse=%s fSxf=%s ddcc=%s kdcc=%s zdkm=%s "
      "ykbl=%s ddccj=%s kdccj=%s\n",
      Fixed4(a.zzc()).c_str(), Fixed4(a.gpsz()).c_str(), Fixed4(a.kyzj()).c_str(), Fixed4(a.jsj()).c_str(),
      Fixed4(a.Fdyk()).c_str(), Fixed4(a.Bzjzy()).c_str(), Fixed4(a.dtqy()).c_str(), Fixed4(a.zjfse()).c_str(),
      Fixed4(a.fSxf()).c_str(), Fixed4(a.ddcc).c_str(), Fixed4(a.kdcc).c_str(), Fixed4(a.zdkm).c_str(),
      Fixed4(a.ykbl).c_str(), Fixed4(a.ddccj).c_str(), Fixed4(a.kdccj).c_str());
}

bool Session::Number(const std::string& text, double* v, int line, double lo, double hi, const char* what,
                     bool whole) {
  const std::string where = "line " + std::to_string(line) + ": ";
  if (!ParseNumber(text, v)) {
    Fail(where + "'" + text + "' is not a number");
    return false;
  }
  if (*v >= lo && *v <= hi && (!whole || *v == std::trunc(*v))) return true;
  Fail(where + what + " must be a " + (whole ? "whole number" : "number") + " from " + CFormat("%.15g", lo) +
       " to " + CFormat("%.15g", hi) + ", not '" + text + "'");
  return false;
}

int Session::JournalFailed(int number) {
  std::fprintf(stderr, "tessaly-cli: line %d: %s: %s\n", number, JournalName().c_str(), journal_->error().c_str());
  return 1;
}

int Session::Run(std::istream& in) {
  std::string line;
  int lines = 0;
  for (int number = 1; std::getline(in, line); ++number) {
    lines = number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto hash = line.find('#');
    const std::vector<std::string> w = Words(hash == std::string::npos ? line : line.substr(0, hash));
    if (w.empty()) continue;
    std::printf("> %s\n", line.c_str());
    if (int rc = Line(number, w)) return rc;
    std::fflush(stdout);
  }
  // Closing the program saves the account and the replay place.
  if (in.bad()) return Fail("reading the script failed after line " + std::to_string(lines) + ": " +
                            std::strerror(errno));
  if (journal_ && !journal_->SaveUserState(user_, account_, place_.lastRow, fileName_, place_.startRow)) {
    std::fprintf(stderr, "tessaly-cli: saving the account: %s: %s\n", JournalName().c_str(),
                 journal_->error().c_str());
    return 1;
  }
  return 0;
}

int Session::Line(int number, const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  const size_t args = w.size() - 1;
  const auto bad = [&](const std::string& why) { return Fail("line " + std::to_string(number) + ": " + why); };
  const auto arity = [&](size_t lo, size_t hi) { return args >= lo && args <= hi; };
  const std::string wrongArity = "wrong number of arguments for '" + verb + "'";
  double v = 0;
  if (verb == "funds") {
    if (!arity(1, 1)) return bad(wrongArity);
    if (!Number(w[1], &v, number, -kMaxMoney, kMaxMoney, "funds")) return 2;
    account_.Fkyzj = v;
  } else if (verb == "fees") {
    if (!arity(2, 2)) return bad(wrongArity);
    for (const std::string& rate : {w[1], w[2]}) {
      // A negative rate gets its own word: it would pay the trader for trading.
      if (ParseNumber(rate, &v) && v < 0) return bad("fee rates cannot be negative, not '" + rate + "'");
      if (!Number(rate, &v, number, 0, kMaxFeeRate, "a fee rate (per mille)")) return 2;
    }
    buyFee_ = w[1];
    sellFee_ = w[2];
    if (int rc = ApplyParams(number)) return rc;
  } else if (verb == "code") {
    if (!arity(1, 1)) return bad(wrongArity);
    code_ = w[1];
    if (int rc = ApplyParams(number)) return rc;
  } else if (verb == "price") {
    if (args != 1 && args != 3) return bad("price takes P or P DATE TIME");
    if (!Number(w[1], &v, number, -kMaxPrice, kMaxPrice, "a price")) return 2;
    if (args == 3) {
      double date = 0, time = 0;
      if (!Number(w[2], &date, number, 0, 99999999, "a bar date", true) ||
          !Number(w[3], &time, number, 0, 999999, "a bar time", true))
        return 2;
      barText_ = TradeDateText(date, time);
    }
    account_.Setjsj(v);
  } else if (verb == "slippage") {
    if (!arity(1, 1)) return bad(wrongArity);
    if (!Number(w[1], &v, number, INT32_MIN, INT32_MAX, "slippage (a 32-bit count of 0.0001 units)", true))
      return 2;
    account_.huaPoint = static_cast<int32_t>(v);
  } else if (verb == "buy" || verb == "sell" || verb == "short" || verb == "cover") {
    if (!arity(1, 1)) return bad(wrongArity);
    if (!Number(w[1], &v, number, -kMaxQuantity, kMaxQuantity, "a quantity")) return 2;
    if (!Trade(verb, v, w[1])) {
      std::fprintf(stderr, "tessaly-cli: line %d: %s: the trade was not journalled and is undone: %s\n", number,
                   JournalName().c_str(), journal_->error().c_str());
      return 1;
    }
  } else if (verb == "reset") {
    if (!arity(1, 1)) return bad(wrongArity);
    if (!Number(w[1], &v, number, -kMaxMoney, kMaxMoney, "a capital")) return 2;
    // The journal first: when it fails, the account stays as it was.
    if (journal_ && !journal_->ResetUserJournal(user_, w[1])) return JournalFailed(number);
    account_.csh(v);
    if (int rc = ApplyParams(number)) return rc;
    account_.Setjsj(0);
  } else if (verb == "position") {
    if (!arity(0, 0)) return bad(wrongArity);
    std::printf("%s\n", account_.GetQhPosition().c_str());
    return 0;
  } else if (verb == "save" || verb == "trades" || verb == "stats" || verb == "equity") {
    if (!journal_) return bad("'" + verb + "' needs --home and --user");
    if (verb == "save" ? args == 1 || args > 3 : args != 0) return bad(wrongArity);
    return JournalLine(number, w);
  } else {
    return bad("unknown command '" + verb + "'\n" + kScriptHelp);
  }
  PrintFields();
  return 0;
}

int Session::JournalLine(int number, const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  if (verb == "save") {
    if (w.size() >= 3) {
      double last = 0, start = 0;
      if (!Number(w[1], &last, number, 0, INT32_MAX, "a row number", true) ||
          !Number(w[2], &start, number, 0, INT32_MAX, "a row number", true))
        return 2;
      place_.lastRow = static_cast<int>(last);
      place_.startRow = static_cast<int>(start);
    }
    if (w.size() == 4) fileName_ = w[3];
    if (!journal_->SaveUserState(user_, account_, place_.lastRow, fileName_, place_.startRow))
      return JournalFailed(number);
  } else if (verb == "trades") {
    std::vector<TradelogRow> rows;
    if (!journal_->ListTrades(user_, &rows)) return JournalFailed(number);
    int n = 0;
    for (const TradelogRow& r : rows)
      std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", ++n, r.sStockCode.c_str(), r.sDate.c_str(),
                  r.sTradeDirect.c_str(), r.sPrice.c_str(), r.sQuantity.c_str(), r.sTradeTurnover.c_str(),
                  r.sCommission.c_str(), r.sProfit.c_str(), r.sRemain.c_str(), r.sTime.c_str(), r.sPicPath.c_str());
  } else if (verb == "stats") {
    TradeStatistics s;
    if (!journal_->Statistics(user_, &s)) return JournalFailed(number);
    std::printf("sump=%s sumcom=%s jyl=%s maxp=%s minp=%s profitable=%lld losing=%lld\n", s.sump.c_str(),
                s.sumcom.c_str(), s.jyl.c_str(), s.maxp.c_str(), s.minp.c_str(), static_cast<long long>(s.ylcs),
                static_cast<long long>(s.kscs));
  } else {
    std::vector<PropertyRow> rows;
    if (!journal_->EquityPoints(user_, &rows)) return JournalFailed(number);
    for (const PropertyRow& r : rows) std::printf("%s\t%s\t%s\n", r.SNo.c_str(), r.sProperty.c_str(), r.sTime.c_str());
  }
  return 0;
}

// One order as order entry executes it: the account prices it at the
// current price; an accepted trade is journalled with the account state
// after it before the account takes the result (the equity point needs the
// revaluation from before the trade), then the panel refresh revalues it.
bool Session::Trade(const std::string& verb, double quantity, const std::string& quantityText) {
  const char* direction = verb == "buy"    ? kDirectBuy
                          : verb == "sell" ? kDirectSell
                          : verb == "short" ? kDirectShortOpen
                                            : kDirectShortCover;
  const TradeOutcome outcome =
      ExecuteTrade(account_, direction, quantity, TradeContext{user_, code_, barText_, quantityText},
                   PicturePathOf(NewRowKey()), ReplayState{place_.lastRow, place_.startRow, fileName_}, journal_.get());
  if (outcome == TradeOutcome::kNotJournalled) return false;
  if (outcome == TradeOutcome::kRefused) {
    std::printf("refused: %s\n", account_.sError.c_str());
    return true;
  }
  std::printf("trade: %s quantity=%s price=%s fee=%s amount=%s remain=%s profit=%s\n", direction,
              quantityText.c_str(), Fixed4(account_.Fjsj).c_str(), Fixed4(account_.Ffsxf).c_str(),
              Fixed4(account_.Fzjfse).c_str(), Fixed4(account_.Fkyzj).c_str(),
              TradeProfitText(direction, account_).c_str());
  account_.Setjsj(0);
  return true;
}

int RunAccount(const std::vector<std::string>& args) {
  Options opt;
  if (!opt.parse(args, {"home", "user", "script"}, {"help"})) return Fail(opt.error() + "\nusage: " + kUsage);
  if (opt.has("help")) {
    std::printf("usage: tessaly-cli %s\n%s", kUsage, kScriptHelp);
    return 0;
  }
  if (opt.has("home") != opt.has("user")) return Fail("--home and --user go together");
  if (opt.has("user") && opt.get("user").empty()) return Fail("--user needs a name");
  // The script is opened before the session starts, so a script that cannot
  // be read touches no journal.
  std::ifstream script;
  if (opt.has("script")) {
    const std::string& path = opt.get("script");
    std::error_code ec;
    if (fs::is_directory(path, ec)) return Fail("cannot read the script " + path + ": it is a folder");
    script.open(path, std::ios::binary);
    if (!script) return Fail("cannot read the script " + path + ": " + std::strerror(errno));
  }
  Session session;
  if (int rc = session.Start(opt.get("home"), opt.get("user"))) return rc;
  return session.Run(opt.has("script") ? static_cast<std::istream&>(script) : std::cin);
}

const Registrar kRegister("account", kUsage, RunAccount);

}  // namespace
}  // namespace tessaly::cli
