#pragma once
// One training session without a window: the instrument being replayed, the
// account trading it, the user's journal and everything the trading page
// shows, driven by operations that the main window and tessaly-cli call alike.
// The window only draws what the session holds (the shown bars, the account
// panel's texts, the trade marks) and forwards the user's input.
//
// Files: trainingsession.cpp (start-up, resume, instrument choice, periods,
// the account panel, account initialisation), replaystep.cpp (StepForward
// and the automatic exits), orderentry.cpp (quantities, the four trades, the
// buy and sell buttons, keyboard trading, trade marks).
//
// Invariants:
//  - The account changes by a trade only once the journal has committed the
//    trade, its equity point and the account state after it in one
//    transaction (ExecuteTrade); a trade the journal refuses leaves the
//    account as it was and its reason reaches the user.
//  - A trade executes at the price the trainee sees: the close of the newest
//    shown bar, which while the reveal phase is 0 is that bar's open. The
//    automatic exits execute at the stop or target price instead.
//  - shown() is what the chart draws: the newest entries of the chart
//    period's table, the newest bar as its open only while the reveal phase
//    is 0. Nothing after the cursor is ever in it.
//  - After every forward step the user's TUser rows hold the account and the
//    replay window, so a restart resumes where the step left off (unless
//    saving after a step was switched off, for a replay without a user).
//  - Every message goes through the Prompter; every outcome the window must
//    act on (stop auto-play, a refusal, a journal failure) is also returned.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "market/showbars.h"
#include "market/tstock.h"
#include "market/weekstyle.h"
#include "session/settings.h"
#include "trading/account.h"
#include "trading/journal.h"
#include "trading/sxf.h"

namespace tessaly {

class Prompter;

// Messages of the session, character for character as the trainee sees them.
inline constexpr const char* kEndOfDataText = "已到数据最新时间，请补充数据包！";
inline constexpr const char* kEndOfDayText = "今天已经收盘，请注意是否要隔夜！";
inline constexpr const char* kNotLoadedText = "尚未载入！";
inline constexpr const char* kFirstBarText = "当前已到数据最前方！";
inline constexpr const char* kBasePeriodOnlyText = "请切换到基础周期再回退！";
inline constexpr const char* kRowBeyondText = "当前行大于最大行";
inline constexpr const char* kOpenPositionText = "当前未清仓，请清仓后更换！";
inline constexpr const char* kBadQuantityText = "买卖数量不对";
inline constexpr const char* kLongOpenedText = "开多仓成功！";
inline constexpr const char* kLongClosedText = "平多仓成功";
inline constexpr const char* kMarginCallText = "保证金不足，强制平仓！";
inline constexpr const char* kInitQuestionText = "账户初始化将删除所有资金记录！";
inline constexpr const char* kInitDoneText = "账户初始化成功！";
inline constexpr const char* kCloseText = "确定要退出吗？ ";
inline constexpr const char* kCloseOpenText = "您还未清仓,确定要退出吗？ ";

// Training mode (etj): how a press of the Next button reveals bars.
enum class TrainingMode : int {
  kTwoStage = 0,  // "二踢脚": first the new bar's open, then the whole bar
  kClose = 1,     // "收盘价": one whole bar per press
};

// Share of buying power (buy) or of the long position (sale); the items of
// the two "仓位设置" lists in their order.
enum class Share : int { kAll = 0, kHalf, kThird, kFifth, kTenth };

// A trade mark: a text item of kind '2' on the price window, drawn as a
// horizontal line at its price with the text at its bar position.
struct TradeMark {
  enum class Colour { kRed, kYellow, kGreen };
  char kind = '2';
  std::string text;  // "多" / "平" / "空" + quantity "%.4f"
  Colour colour = Colour::kRed;
  TWeekStyle period = TWeekStyle::wsDay;  // the chart's period when marked
  std::string label;                      // the chart's instrument label
  int barPosition = 30000;
  double price = 0;
};

// The trading page's nine read-only boxes as texts.
struct AccountPanel {
  std::string totalAssets;   // 总资产
  std::string funds;         // 可用资金
  std::string price;         // 当前价
  std::string maxBuy;        // 最大可买
  std::string marketValue;   // 股票市值
  std::string averagePrice;  // 成本价
  std::string quantity;      // 持仓数量
  std::string floating;      // 浮动盈亏: "0" without a long position
  std::string ratio;         // 盈亏比例: "%.4f%", "0" without a long position
  bool red = false;          // all nine in red (floating profit > 0), else blue
};

// What one press of Next (or one auto-play tick) did.
struct StepOutcome {
  bool endOfData = false;     // nothing left to reveal; the step did nothing else
  bool advanced = false;      // new base bars were revealed
  bool endOfDay = false;      // minute data, a position open, the day's last bar
  bool stopAutoPlay = false;  // endOfData or endOfDay
  bool stopFired = false;     // the stop price was reached
  bool targetFired = false;   // the target price was reached
  bool marginCall = false;    // funds below 0 with a position: all closed
  bool saved = false;         // the account and window are in the journal
  std::string error;          // a journal failure of an exit's trade or the save
};

enum class OrderResult {
  kDone,           // executed and journalled
  kBadQuantity,    // buy quantity not a positive multiple of 100
  kRefused,        // the account refused it (reason: its sError)
  kNotJournalled,  // the journal could not take it; the account is unchanged
};

struct OrderOutcome {
  OrderResult result = OrderResult::kRefused;
  std::string reason;        // refusal or journal failure
  std::string pictureError;  // the trade is journalled but its picture was not saved
  bool done() const { return result == OrderResult::kDone; }
};

enum class LoadResult {
  kLoaded,        // a fresh run on the instrument
  kNoFile,        // the instrument has no data file for the base period
  kNoDataFiles,   // the base period's folder holds no quote file
  kLoadFailed,    // the file could not be read
  kOpenPosition,  // refused: a position is open
  kCancelled,     // account initialisation not confirmed
  kJournalFailed, // account initialisation: the journal could not be reset
};

class TrainingSession {
 public:
  // Saves the chart picture of a trade to `file` (program folder, log\<key>.jpg);
  // false with *error when it cannot.
  using PictureTaker = std::function<bool(const std::filesystem::path& file, std::string* error)>;

  // The journal is programFolder/log.mt3. The prompter outlives the session.
  TrainingSession(std::filesystem::path programFolder, std::string user, Prompter& prompter);

  // --- Start-up and resume ----------------------------------------------------
  // Makes the program's folders and the journal when missing, takes the
  // settings (an empty code is replaced by PickRandomCode), restores the
  // user's funds, positions and replay window (LoadUserState), prepares the
  // trade parameters and resumes the instrument. False when the journal
  // cannot be used (its error was shown).
  bool Start(const Settings& settings);
  // Reopens the saved window on the code box's instrument, when its file
  // exists; a window that no longer fits the file starts a fresh run.
  void ResumeInstrument();
  // The settings page changed: flags re-derived (an edited percentage box
  // with the edit's fallbacks); a new base period re-chooses the file for
  // the code box. The code, stop and target boxes are the session's.
  void ApplySettings(const Settings& settings);
  // The initial capital box changed: written to config.ini at once.
  bool SetCapital(const std::string& capital);
  // Saving ("保存设置" and closing): the settings, then the account and the
  // replay window. False when either failed (the reason was shown).
  bool Save();
  // Closing: asks (with an open position, that it is still open); yes saves
  // and returns true, no keeps the session.
  bool ConfirmClose();
  // Start mode (0 sequential, 1 random) and count of the next fresh load.
  void SetStartMode(int mode, int count);
  // Uniform random number in [0, hi] for the random start row and the random
  // code; replaceable so runs are repeatable.
  void SetRandomSource(std::function<int32_t(int32_t hi)> random);
  void SetPictureTaker(PictureTaker taker) { takePicture_ = std::move(taker); }

  // --- Instrument choice --------------------------------------------------------
  // The codes of the base period's folder (recursively), sorted; one picked
  // uniformly among all of them. Empty, with the message, when there is none.
  std::string PickRandomCode();
  // Chooses the file and chart period for a code; true when the file exists
  // (then the chart is cleared and the code box shows the code).
  bool SetsFilename(const std::string& code);
  // A fresh run on the file SetsFilename chose.
  LoadResult LoadInstrument();
  // "随机训练" and a choice in the code-lookup panel; refused while a
  // position is open.
  LoadResult RandomTraining();
  LoadResult ChooseInstrument(const std::string& code);
  // Account initialisation: asks first; resets the account to the capital
  // box, loads a random instrument, resets the user's journal.
  LoadResult InitialiseAccount();

  // --- Replay -----------------------------------------------------------------
  StepOutcome StepForward();
  // The step back ("上一K线"): hides the newest bar and redraws. Refused with
  // "当前已到数据最前方！" when only the start row is revealed, and with
  // "请切换到基础周期再回退！" when the chart does not show the base period
  // (ShowPeriod's count is not 1). The bar stepped back to was seen whole
  // before, so it is shown whole (reveal phase 1). Not saved: the next
  // forward step or Save saves the window.
  bool StepBack();
  // The start-row box's Enter: r is the text's whole number (1 when it does
  // not read as one). 1 <= r <= fcount reveals rows 0 ... r - 1 (start row
  // 0, tables rebuilt from row 0) and redraws; otherwise the window stays
  // and "当前行大于最大行" + fcount is shown.
  bool EnterStartRow(const std::string& text);
  // Whether StepForward saves the account and window (on by default). A
  // replay without a user (tessaly-cli replay) switches it off, so stepping
  // never touches a journal.
  void SetSaveAfterStep(bool save) { saveAfterStep_ = save; }
  // Sets the chart period and redraws in it; count 1 means the base period
  // (the step back is allowed only then). False with "尚未载入！" when nothing
  // is loaded.
  bool ShowPeriod(TWeekStyle chartPeriod, int count);

  // --- Order entry --------------------------------------------------------------
  void SetQuantityText(std::string text) { quantityText_ = std::move(text); }
  void SetStopText(std::string text) { stopText_ = std::move(text); }
  void SetTargetText(std::string text) { targetText_ = std::move(text); }
  // Selecting a share fills the order box.
  void SelectBuyShare(Share share);
  void SelectSellShare(Share share);
  void FillBuyQuantity();
  void FillSellQuantity();
  // The four trades at the current price, each journalled with its picture.
  OrderOutcome OpenLong(double quantity);
  OrderOutcome CloseLong();  // the order box's quantity, or the sell share when it is not above 0
  OrderOutcome OpenShort(double quantity);
  OrderOutcome CloseShort(double quantity);
  // The buy and sell buttons: checks, messages, stop and target, panel refresh.
  OrderOutcome Buy();
  OrderOutcome Sell();
  // Keyboard trading: 'A' opens or adds long, 'D' closes the long position
  // (or covers the whole short), 'S' opens or adds short, with the order box's
  // quantity; no lot check, no success or refusal message, no panel refresh.
  // False for any other key (then nothing happens).
  bool TradeKey(char key, OrderOutcome* outcome = nullptr);

  const AccountPanel& RefreshAccountPanel();

  // --- What the window shows -----------------------------------------------
  const Tstock& stock() const { return stock_; }
  const TqhAcount& account() const { return account_; }
  // The settings as they stand now: the code, stop and target boxes included
  // (what saving writes).
  Settings settings() const;
  Journal& journal() { return journal_; }
  const ShownBars& shown() const { return shown_; }
  bool hasShownBars() const { return shown_.size() > 0; }
  const AccountPanel& panel() const { return panel_; }
  const std::vector<TradeMark>& marks() const { return marks_; }
  int revealPhase() const { return revealPhase_; }
  TWeekStyle chartPeriod() const { return chartPeriod_; }
  const std::string& code() const { return code_; }
  const std::filesystem::path& stockFileName() const { return fileName_; }
  const std::vector<std::string>& codeList() const { return codeList_; }
  const std::string& startRowText() const { return startRowText_; }
  const std::string& quantityText() const { return quantityText_; }
  const std::string& stopText() const { return stopText_; }
  const std::string& targetText() const { return targetText_; }
  bool loaded() const { return stock_.fcount > 0; }
  bool minuteData() const { return settings_.basePeriod == 0; }
  bool confirmations() const { return confirmations_; }
  TrainingMode trainingMode() const { return trainingMode_; }

 private:
  void TakeFlags();
  // The chart's data replaced by the revealed bars of its period; the
  // account priced at the newest real close, as the chart hand-over does.
  void Redraw();
  double LastShown(const std::vector<double>& series) const;
  bool SaveUserState(std::string* error);
  ReplayState Replay() const;
  // One trade through ExecuteTrade, then its mark and picture.
  OrderOutcome Trade(const char* direction, double quantity);
  void MarkTrade(const char* direction, double quantity);
  void RunAutomaticExits(StepOutcome* out);

  std::filesystem::path home_;
  std::string user_;
  Prompter& prompter_;
  Journal journal_;
  Settings settings_;
  Tstock stock_;
  TSxf params_;
  TqhAcount account_;

  // Flags derived from the settings.
  bool confirmations_ = false;
  TrainingMode trainingMode_ = TrainingMode::kClose;
  double takeProfitPct_ = 30;
  double stopLossPct_ = 30;

  bool saveAfterStep_ = true;
  int revealPhase_ = 0;  // 0: the newest bar shown as its open; persists across loads
  TWeekStyle chartPeriod_ = TWeekStyle::wsmin1;
  ShownBars shown_;
  AccountPanel panel_;
  std::vector<TradeMark> marks_;

  std::filesystem::path fileName_;  // the file SetsFilename chose
  std::string code_;                // code box
  std::vector<std::string> codeList_;
  std::string startRowText_ = "1";
  std::string quantityText_ = "0";
  std::string stopText_ = "0";
  std::string targetText_ = "0";
  Share buyShare_ = Share::kAll;
  Share sellShare_ = Share::kAll;

  std::function<int32_t(int32_t hi)> random_;
  PictureTaker takePicture_;
};

}  // namespace tessaly
