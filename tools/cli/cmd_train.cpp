// tessaly-cli train: one training session driven by a script, through the
// same TrainingSession the window drives. The command only reads lines,
// checks their numbers and prints; loading, stepping, trading, the
// automatic exits and saving are the session's.
//
// The session starts as the program does: the settings of config.ini in the
// program folder (defaults on first start), the user's saved account and
// replay window, the code table. `save`, `quit` and the end of the script
// save the settings and the state, so a restart with the same --home and
// --user resumes where the last step left off.
//
// Output: every script line is echoed ("> line"); every message the window
// would show is one line "message: <text>" (questions are answered yes);
// `panel`, `bar` and `lookup` print what the window shows.
//
// Exit codes: 2 for a bad line (a number that does not read or lies outside
// its range, an unknown word), with the line number, before the session sees
// it; 1 when the journal (or config.ini) could not take what it was given.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/cformat.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "market/datafileindex.h"
#include "market/weekstyle.h"
#include "session/codetable.h"
#include "session/settings.h"
#include "session/trainingsession.h"
#include "tools/cli/command.h"

namespace tessaly::cli {

// The chart picture of a trade (cmd_train_chart.cpp, built only with the
// chart library).
TrainingSession::PictureTaker ChartPictureTaker(const TrainingSession& session);

namespace {

constexpr const char* kUsage =
    "train --home DIR --user NAME [--script FILE]   scripted training session (stdin without --script)";

constexpr const char* kScriptHelp =
    "commands, one per line ('#' starts a comment):\n"
    "  load CODE | random [SEED]      choose an instrument / random training\n"
    "  base minute|day                base period\n"
    "  start sequential|random [COUNT]  start mode and count of the next load (300)\n"
    "  row R | back                   start-row entry (1-based) / one bar back\n"
    "  mode twostage|close            training mode\n"
    "  stepmode base|chart            one base bar or one bar of the chart's period a step\n"
    "  period NAME                    chart period (ordinal, wsDay, 日线, ...)\n"
    "  next [N]                       N presses of Next\n"
    "  buy [QTY] | sell [QTY]         the buy and sell buttons\n"
    "  buyshare S | sellshare S       全仓 半仓 1/3 1/5 1/10\n"
    "  key A|D|S                      keyboard trading\n"
    "  stop PRICE | target PRICE      stop and target boxes\n"
    "  init CAPITAL                   account initialisation with that capital\n"
    "  panel | bar | lookup TEXT      account boxes, newest bar, code-lookup list\n"
    "  save | quit\n";

// The ranges script numbers must lie in; they keep every figure worked out
// from them far inside the range of double.
constexpr double kMaxMoney = 1e15;     // capital
constexpr double kMaxPrice = 1e9;      // stop, target
constexpr double kMaxQuantity = 1e12;  // order quantity

// Every message the window shows, on standard output in script order; every
// question is answered yes, as a trainee running the script would.
class PrintingPrompter : public Prompter {
 public:
  void info(const std::string& text) override { Print(text); }
  void warning(const std::string& text) override { Print(text); }
  void error(const std::string& text) override { Print(text); }
  bool ask(const std::string& text) override {
    Print(text);
    return true;
  }

 private:
  static void Print(const std::string& text) { std::printf("message: %s\n", text.c_str()); }
};

// The chart period controls and their counts: the toolbar's where there is
// one (the count only says whether the chart shows the base period).
struct PeriodControl {
  TWeekStyle period;
  int count;
  bool minute;  // disabled with daily data
};
constexpr PeriodControl kPeriodControls[] = {
    {TWeekStyle::wsmin1, 1, true},   {TWeekStyle::wsMin3, 3, true},    {TWeekStyle::wsMin5, 5, true},
    {TWeekStyle::wsMin15, 15, true}, {TWeekStyle::wsMin30, 30, true},  {TWeekStyle::wsMin60, 60, true},
    {TWeekStyle::wsDay, 1, false},   {TWeekStyle::wsWeek, 5, false},   {TWeekStyle::wsMonth, 22, false},
    {TWeekStyle::wsJi, 66, false},   {TWeekStyle::wsYear, 250, false},
};

std::optional<Share> ShareOf(const std::string& text) {
  static const char* const kItems[] = {"全仓", "半仓", "1/3", "1/5", "1/10"};
  for (int i = 0; i < 5; ++i)
    if (text == kItems[i]) return static_cast<Share>(i);
  return std::nullopt;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// 32-bit state, the same generator as tessaly-cli replay's, so a seed picks
// the same start rows in both.
std::function<int32_t(int32_t)> SeededRandom(uint64_t seed) {
  auto state = std::make_shared<uint64_t>(seed * 2654435761u + 1);
  return [state](int32_t hi) {
    *state = *state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int32_t>((*state >> 33) % (static_cast<uint64_t>(hi) + 1));
  };
}

class Script {
 public:
  Script(fs::path home, std::string user)
      : home_(std::move(home)), user_(std::move(user)), session_(home_, user_, prompter_) {}

  int Start();
  int Run(std::istream& in);

 private:
  int Line(int number, const std::vector<std::string>& w);
  // Reads a number of a script line within [lo, hi] (and whole when asked);
  // otherwise reports it with the line number and returns false.
  bool Number(const std::string& text, double* v, int line, double lo, double hi, const char* what,
              bool whole = false);
  int Save();
  void PrintPanel() const;
  void PrintBar() const;
  void Lookup(const std::string& text);

  fs::path home_;
  std::string user_;
  PrintingPrompter prompter_;
  TrainingSession session_;
  CodeTable codes_;
  bool quit_ = false;
};

int Script::Start() {
  Settings settings;
  std::string error;
  // A damaged config.ini is reported and the defaults used, as at the
  // program's start; saving keeps the damaged file beside.
  if (!LoadSettings(SettingsPath(home_), user_, "", &settings, &error)) prompter_.error(error);
  std::error_code ec;
  fs::create_directories(home_, ec);
  if (ec) return Fail("cannot make " + home_.string() + ": " + ec.message());
  if (!session_.Start(settings)) return 1;
  if (!LoadCodeTable(ResolvePath(home_, "Winbase.dat"), &codes_, &error)) prompter_.error(error);
  session_.SetPictureTaker(ChartPictureTaker(session_));
  const Tstock& st = session_.stock();
  std::printf("user %s: code %s, rows %d..%d of %d\n", user_.c_str(), session_.code().c_str(), st.startrow,
              st.lastrow(), st.fcount);
  return 0;
}

bool Script::Number(const std::string& text, double* v, int line, double lo, double hi, const char* what,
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

int Script::Save() {
  if (session_.Save()) return 0;
  std::fprintf(stderr, "tessaly-cli: saving the settings and the account failed (see the message above)\n");
  return 1;
}

int Script::Run(std::istream& in) {
  std::string line;
  int lines = 0;
  for (int number = 1; std::getline(in, line); ++number) {
    lines = number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto hash = line.find('#');
    const std::vector<std::string> w = Words(hash == std::string::npos ? line : line.substr(0, hash));
    if (w.empty()) continue;
    std::printf("> %s\n", line.c_str());
    const int rc = Line(number, w);
    std::fflush(stdout);
    if (rc != 0) return rc;
    if (quit_) break;
  }
  if (in.bad())
    return Fail("reading the script failed after line " + std::to_string(lines) + ": " + std::strerror(errno));
  // Closing the program saves the settings, the account and the window.
  return Save();
}

// The words each command takes after its name.
struct Arity {
  const char* verb;
  size_t lo, hi;
};
constexpr Arity kArities[] = {
    {"load", 1, 1},     {"random", 0, 1},    {"base", 1, 1},  {"start", 1, 2},  {"row", 1, 1},
    {"back", 0, 0},     {"mode", 1, 1},      {"stepmode", 1, 1}, {"period", 1, 1}, {"next", 0, 1},
    {"buy", 0, 1},      {"sell", 0, 1},      {"buyshare", 1, 1}, {"sellshare", 1, 1}, {"key", 1, 1},
    {"stop", 1, 1},     {"target", 1, 1},    {"init", 1, 1},  {"panel", 0, 0},  {"bar", 0, 0},
    {"lookup", 1, 1},   {"save", 0, 0},      {"quit", 0, 0},
};

int Script::Line(int number, const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  const size_t args = w.size() - 1;
  const auto bad = [&](const std::string& why) { return Fail("line " + std::to_string(number) + ": " + why); };
  const Arity* arity = nullptr;
  for (const Arity& a : kArities)
    if (verb == a.verb) arity = &a;
  if (arity == nullptr) return bad("unknown command '" + verb + "'\n" + kScriptHelp);
  if (args < arity->lo || args > arity->hi) return bad("wrong number of arguments for '" + verb + "'");
  const std::string arg = args > 0 ? w[1] : std::string();
  double v = 0;
  const auto journalFailed = [&](const std::string& what) {
    std::fprintf(stderr, "tessaly-cli: line %d: %s: %s\n", number, what.c_str(),
                 session_.journal().error().c_str());
    return 1;
  };

  if (verb == "load") {
    // The code names a file in the base period's folder and nothing else.
    if (!IsPlainFileName(TrimCode(arg))) return bad("load needs an instrument code, not '" + arg + "'");
    session_.ChooseInstrument(arg);
  } else if (verb == "random") {
    if (args == 1) {
      if (!Number(arg, &v, number, 0, kMaxSeed, "a seed", true)) return 2;
      session_.SetRandomSource(SeededRandom(static_cast<uint64_t>(v)));
    }
    session_.RandomTraining();
  } else if (verb == "base" || verb == "mode" || verb == "stepmode") {
    const char* first = verb == "base" ? "minute" : verb == "mode" ? "twostage" : "base";
    const char* second = verb == "base" ? "day" : verb == "mode" ? "close" : "chart";
    if (arg != first && arg != second) return bad(verb + " is " + first + " or " + second + ", not '" + arg + "'");
    const int item = arg == first ? 0 : 1;
    Settings s = session_.settings();
    (verb == "base" ? s.basePeriod : verb == "mode" ? s.trainingMode : s.stepMode) = item;
    session_.ApplySettings(s);
  } else if (verb == "start") {
    if (arg != "sequential" && arg != "random") return bad("start is sequential or random, not '" + arg + "'");
    double count = 300;
    if (args == 2 && !Number(w[2], &count, number, 0, INT32_MAX, "a start count", true)) return 2;
    session_.SetStartMode(arg == "random" ? 1 : 0, static_cast<int>(count));
  } else if (verb == "row") {
    if (!Number(arg, &v, number, INT32_MIN, INT32_MAX, "a row", true)) return 2;
    session_.EnterStartRow(arg);
  } else if (verb == "back") {
    session_.StepBack();
  } else if (verb == "period") {
    const auto period = ParseWeekStyle(arg);
    if (!period) return bad("unknown period '" + arg + "'");
    const PeriodControl* control = nullptr;
    for (const PeriodControl& c : kPeriodControls)
      if (c.period == *period) control = &c;
    if (control == nullptr) return bad(std::string("no control shows the period ") + WeekStyleText(*period));
    if (control->minute && !session_.minuteData())
      return bad(std::string(WeekStyleText(*period)) + " is disabled with daily data");
    session_.ShowPeriod(control->period, control->count);
  } else if (verb == "next") {
    double n = 1;
    if (args == 1 && !Number(arg, &n, number, 0, INT32_MAX, "a number of presses", true)) return 2;
    for (int64_t i = 0; i < static_cast<int64_t>(n); ++i) {
      const StepOutcome o = session_.StepForward();
      if (!o.error.empty()) return journalFailed("the step was not saved");
      // Pressing on at the end of the data would only repeat its message.
      if (o.endOfData) break;
    }
  } else if (verb == "buy" || verb == "sell") {
    if (args == 1) {
      if (!Number(arg, &v, number, 0, kMaxQuantity, "a quantity")) return 2;
      session_.SetQuantityText(arg);
    }
    const OrderOutcome o = verb == "buy" ? session_.Buy() : session_.Sell();
    if (o.result == OrderResult::kNotJournalled) return journalFailed("the trade was not journalled");
  } else if (verb == "buyshare" || verb == "sellshare") {
    const auto share = ShareOf(arg);
    if (!share) return bad(verb + " is 全仓, 半仓, 1/3, 1/5 or 1/10, not '" + arg + "'");
    verb == "buyshare" ? session_.SelectBuyShare(*share) : session_.SelectSellShare(*share);
  } else if (verb == "key") {
    if (arg != "A" && arg != "D" && arg != "S") return bad("key is A, D or S, not '" + arg + "'");
    OrderOutcome o;
    session_.TradeKey(arg[0], &o);
    if (o.result == OrderResult::kNotJournalled) return journalFailed("the trade was not journalled");
  } else if (verb == "stop" || verb == "target") {
    if (!Number(arg, &v, number, 0, kMaxPrice, "a price")) return 2;
    verb == "stop" ? session_.SetStopText(arg) : session_.SetTargetText(arg);
  } else if (verb == "init") {
    if (!Number(arg, &v, number, 0, kMaxMoney, "a capital")) return 2;
    if (!session_.SetCapital(arg)) return journalFailed("the capital was not written to config.ini");
    if (session_.InitialiseAccount() == LoadResult::kJournalFailed)
      return journalFailed("the account was not initialised");
  } else if (verb == "panel") {
    PrintPanel();
  } else if (verb == "bar") {
    PrintBar();
  } else if (verb == "lookup") {
    Lookup(arg);
  } else if (verb == "save") {
    return Save();
  } else {  // quit
    quit_ = true;
  }
  return 0;
}

// The nine boxes as the window shows them: as the last refresh left them.
void Script::PrintPanel() const {
  const AccountPanel& p = session_.panel();
  const std::pair<const char*, const std::string*> boxes[] = {
      {"总资产", &p.totalAssets}, {"可用资金", &p.funds},       {"当前价", &p.price},
      {"最大可买", &p.maxBuy},    {"股票市值", &p.marketValue}, {"成本价", &p.averagePrice},
      {"持仓数量", &p.quantity},  {"浮动盈亏", &p.floating},    {"盈亏比例", &p.ratio},
  };
  for (const auto& [caption, value] : boxes) std::printf("%s: %s\n", caption, value->c_str());
}

// The chart's newest bar: in reveal phase 0 its open four times.
void Script::PrintBar() const {
  const ShownBars& b = session_.shown();
  if (b.size() == 0) {
    std::printf("bar: none\n");
    return;
  }
  const size_t n = b.size() - 1;
  std::printf("bar: %s %08.0f %04.0f O %s H %s L %s C %s V %.0f\n", WeekStyleText(session_.chartPeriod()),
              b.date[n], b.time[n], Fixed4(b.open[n]).c_str(), Fixed4(b.high[n]).c_str(), Fixed4(b.low[n]).c_str(),
              Fixed4(b.close[n]).c_str(), b.vol[n]);
}

// The code-lookup panel opened with the text typed: its items, one a line.
// The data files are listed afresh, as files may have been added.
void Script::Lookup(const std::string& text) {
  const DataFileIndex files = BuildDataFileIndex(home_, &prompter_);
  for (const std::string& item : ListCodeItems(codes_, text, files, session_.minuteData()))
    std::printf("%s\n", item.c_str());
}

int RunTrain(const std::vector<std::string>& args) {
  Options opt;
  if (!opt.parse(args, {"home", "user", "script"}, {"help"})) return Fail(opt.error() + "\nusage: " + kUsage);
  if (opt.has("help")) {
    std::printf("usage: tessaly-cli %s\n%s", kUsage, kScriptHelp);
    return 0;
  }
  if (!opt.has("home") || !opt.has("user")) return Fail(std::string("usage: ") + kUsage);
  // An empty folder name would quietly fall back to the user's own folder.
  if (opt.get("home").empty()) return Fail("--home needs a folder");
  if (opt.get("user").empty()) return Fail("--user needs a name");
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
  Script session(ChooseProgramFolder(opt.get("home"), {}), opt.get("user"));
  if (int rc = session.Start()) return rc;
  return session.Run(opt.has("script") ? static_cast<std::istream&>(script) : std::cin);
}

const Registrar kRegister("train", kUsage, RunTrain);

}  // namespace

#ifndef TESSALY_CLI_CHART
// Without the chart library there is nothing to photograph: trades are
// journalled with their picture path as always, and the first one says once
// that no picture file is written.
TrainingSession::PictureTaker ChartPictureTaker(const TrainingSession&) {
  auto told = std::make_shared<bool>(false);
  return [told](const fs::path&, std::string*) {
    if (!*told) std::fprintf(stderr, "tessaly-cli: built without the chart: trade pictures are not saved\n");
    *told = true;
    return true;
  };
}
#endif

}  // namespace tessaly::cli
