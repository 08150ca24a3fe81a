// Start-up, resume, instrument choice, periods, the account panel and account
// initialisation of a training session. The replay step is in
// replaystep.cpp, order entry in orderentry.cpp.
#include "session/trainingsession.h"

#include <algorithm>
#include <random>
#include <system_error>
#include <utility>

#include "base/cformat.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "market/datafileindex.h"
#include "trading/tradeparams.h"

namespace tessaly {

namespace fs = std::filesystem;

TrainingSession::TrainingSession(fs::path programFolder, std::string user, Prompter& prompter)
    : home_(std::move(programFolder)),
      user_(std::move(user)),
      prompter_(prompter),
      journal_(ResolvePath(home_, "log.mt3")) {
  // The program's first state: default contract parameters, an account with
  // 10000 of funds and no position, a random start with 300 bars.
  params_.Create(10, 0.003, 0.003, 0.2);
  account_.Create(0, 0, 0, 0, 10000);
  account_.sxf = params_.defsxf;
  stock_.FQSMS = 1;
  stock_.FQSCount = 300;
  stock_.prompter = &prompter_;
  random_ = [](int32_t hi) {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int32_t>(0, hi)(engine);
  };
}

void TrainingSession::SetRandomSource(std::function<int32_t(int32_t hi)> random) {
  random_ = std::move(random);
  stock_.randomRow = random_;
}

void TrainingSession::SetStartMode(int mode, int count) {
  stock_.FQSMS = mode == 1 ? 1 : 0;
  stock_.FQSCount = count;
}

void TrainingSession::TakeFlags() {
  const SettingsFlags flags = DeriveFlags(settings_);
  confirmations_ = flags.confirmations;
  trainingMode_ = flags.twoStage ? TrainingMode::kTwoStage : TrainingMode::kClose;
  takeProfitPct_ = flags.takeProfitPct;
  stopLossPct_ = flags.stopLossPct;
}

Settings TrainingSession::settings() const {
  Settings s = settings_;
  s.code = code_;
  s.stopPrice = stopText_;
  s.targetPrice = targetText_;
  return s;
}

bool TrainingSession::Start(const Settings& settings) {
  for (const char* folder : {"log", "pic", "daydata", "mindata", "min5data", "export", "temp", "set"}) {
    std::error_code ec;
    fs::create_directories(ResolvePath(home_, folder), ec);
  }
  // The login makes the journal in the program; a headless session may be
  // the first to use the folder.
  if (!journal_.CreateIfMissing()) {
    prompter_.error(journal_.error());
    return false;
  }
  settings_ = settings;
  TakeFlags();
  // The code list is filled at every start; a saved code wins over the pick.
  const std::string picked = PickRandomCode();
  code_ = TrimCode(settings_.code).empty() ? picked : settings_.code;
  startRowText_ = settings_.startRow;
  stopText_ = settings_.stopPrice;
  targetText_ = settings_.targetPrice;

  ReplayPlace place;
  if (!journal_.LoadUserState(user_, account_, &place)) {
    prompter_.error(journal_.error());
    return false;
  }
  stock_.RestoreWindow(place.startRow, place.lastRow);
  std::string error;
  if (!ApplyTradeParams(params_, account_, settings_.buyFee, settings_.sellFee, code_, &error))
    prompter_.warning(error);
  ResumeInstrument();
  return true;
}

void TrainingSession::ResumeInstrument() {
  if (SetsFilename(code_)) {
    stock_.fileName = fileName_.string();
    stock_.period = 1;
    const bool ok = stock_.loaddata();
    const bool fits = ok && stock_.fcount > 0 && 0 <= stock_.startrow && stock_.startrow <= stock_.lastrow() &&
                      stock_.lastrow() <= stock_.fcount - 1 && stock_.nIndex == stock_.lastrow();
    // A saved window the file no longer holds (the file was replaced by a
    // shorter one) would leave a chart that can neither show nor step: the
    // run starts afresh on the file instead.
    if (!fits && !stock_.sjload()) prompter_.error(stock_.loadError);
    Redraw();
  }
  RefreshAccountPanel();
}

// The code, stop and target boxes belong to the session and stay as they
// are. A percentage box the page edited takes the edit's fallback (stop-loss
// 50, not the start-up's 30); one left alone keeps its value.
void TrainingSession::ApplySettings(const Settings& settings) {
  const Settings old = settings_;
  settings_ = settings;
  settings_.code = code_;
  settings_.stopPrice = stopText_;
  settings_.targetPrice = targetText_;
  const SettingsFlags flags = DeriveFlags(settings_);
  confirmations_ = flags.confirmations;
  trainingMode_ = flags.twoStage ? TrainingMode::kTwoStage : TrainingMode::kClose;
  if (settings_.takeProfitPct != old.takeProfitPct) takeProfitPct_ = EditedTakeProfit(settings_.takeProfitPct);
  if (settings_.stopLossPct != old.stopLossPct) stopLossPct_ = EditedStopLoss(settings_.stopLossPct);
  if (settings_.basePeriod != old.basePeriod) SetsFilename(code_);
}

bool TrainingSession::SetCapital(const std::string& capital) {
  settings_.capital = capital;
  std::string error;
  if (SaveCapital(SettingsPath(home_), user_, capital, &error)) return true;
  prompter_.error(error);
  return false;
}

bool TrainingSession::Save() {
  std::string error;
  if (!SaveSettings(SettingsPath(home_), user_, settings(), &error)) {
    prompter_.error(error);
    return false;
  }
  return SaveUserState(&error);
}

bool TrainingSession::ConfirmClose() {
  const bool open = account_.Getzcc() > 0;
  if (!prompter_.ask(open ? kCloseOpenText : kCloseText)) return false;
  Save();
  return true;
}

// The codes are listed in name order so that a seeded pick is repeatable
// whatever order the file system lists the folder in. Every file may be
// picked, the last one included.
std::string TrainingSession::PickRandomCode() {
  const fs::path dir = ResolvePath(home_, minuteData() ? "MinData" : "DayData");
  codeList_.clear();
  std::error_code ec;
  if (fs::is_directory(dir, ec)) {
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec) || !AsciiIEquals(it->path().extension().string(), ".txt")) continue;
      codeList_.push_back(it->path().stem().string());
    }
  }
  std::sort(codeList_.begin(), codeList_.end());
  if (codeList_.empty()) {
    std::string folder = dir.string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    prompter_.warning("路径'" + folder + "'没有数据文件，请先导入数据文件！");
    return {};
  }
  const auto hi = static_cast<int32_t>(std::min<size_t>(codeList_.size() - 1, INT32_MAX));
  const int32_t pick = std::clamp(random_(hi), 0, hi);
  return codeList_[static_cast<size_t>(pick)];
}

bool TrainingSession::SetsFilename(const std::string& code) {
  const bool minute = minuteData();
  fileName_ = ResolvePath(home_, std::string(minute ? "MinData\\" : "DayData\\") + TrimCode(code) + ".TXT");
  chartPeriod_ = stock_.nperiod = minute ? TWeekStyle::wsmin1 : TWeekStyle::wsDay;
  std::error_code ec;
  if (!fs::is_regular_file(fileName_, ec)) return false;
  for (auto* v : {&shown_.date, &shown_.time, &shown_.open, &shown_.high, &shown_.low, &shown_.close, &shown_.vol,
                  &shown_.amount})
    v->clear();
  code_ = code;
  return true;
}

LoadResult TrainingSession::LoadInstrument() {
  stock_.fileName = fileName_.string();
  stock_.period = 1;
  const bool ok = stock_.sjload();
  Redraw();
  if (!ok) {
    prompter_.error(stock_.loadError);
    RefreshAccountPanel();
    return LoadResult::kLoadFailed;
  }
  // The price the trainee sees: in the reveal phase 0 the newest bar's open.
  account_.Setjsj(LastShown(shown_.close));
  std::string error;
  if (!ApplyTradeParams(params_, account_, settings_.buyFee, settings_.sellFee, code_, &error))
    prompter_.warning(error);
  RefreshAccountPanel();
  return LoadResult::kLoaded;
}

LoadResult TrainingSession::RandomTraining() {
  if (account_.Getzcc() != 0) {
    prompter_.warning(kOpenPositionText);
    return LoadResult::kOpenPosition;
  }
  const std::string code = PickRandomCode();
  if (code.empty()) return LoadResult::kNoDataFiles;
  code_ = code;
  if (!SetsFilename(code)) return LoadResult::kNoFile;
  return LoadInstrument();
}

LoadResult TrainingSession::ChooseInstrument(const std::string& code) {
  if (account_.Getzcc() != 0) {
    prompter_.warning(kOpenPositionText);
    return LoadResult::kOpenPosition;
  }
  if (!SetsFilename(code)) {
    prompter_.warning("文件：" + fileName_.string() + "不存在");
    return LoadResult::kNoFile;
  }
  return LoadInstrument();
}

// The journal is reset first: when it cannot be, neither the account nor the
// instrument changes, so the window never shows a fresh account that a
// restart would not bring back. The account state and the new window are
// saved at the end, so a restart right after resumes the new run with the
// chosen capital (the reset's TUser row holds 10000 until the next save).
LoadResult TrainingSession::InitialiseAccount() {
  if (!prompter_.ask(kInitQuestionText)) return LoadResult::kCancelled;
  if (!journal_.ResetUserJournal(user_, settings_.capital)) {
    prompter_.error(journal_.error());
    return LoadResult::kJournalFailed;
  }
  account_.csh(NumberOr(settings_.capital, 0));
  quantityText_ = "0";
  LoadResult result = LoadResult::kNoDataFiles;
  const std::string code = PickRandomCode();
  if (!code.empty()) {
    code_ = code;
    const bool exists = SetsFilename(code);
    startRowText_ = "1";
    result = exists ? LoadInstrument() : LoadResult::kNoFile;
  }
  if (result != LoadResult::kLoaded) RefreshAccountPanel();
  std::string error;
  if (!SaveUserState(&error)) return LoadResult::kJournalFailed;
  prompter_.info(kInitDoneText);
  return result;
}

bool TrainingSession::ShowPeriod(TWeekStyle chartPeriod, int count) {
  chartPeriod_ = chartPeriod;
  if (!loaded()) {
    prompter_.warning(kNotLoadedText);
    return false;
  }
  stock_.period = count;
  Redraw();
  RefreshAccountPanel();
  return true;
}

void TrainingSession::Redraw() {
  for (auto* v : {&shown_.date, &shown_.time, &shown_.open, &shown_.high, &shown_.low, &shown_.close, &shown_.vol,
                  &shown_.amount})
    v->clear();
  shown_.realClose = 0;
  if (ShowBars(stock_, chartPeriod_, revealPhase_, &shown_)) account_.Setjsj(shown_.realClose);
}

double TrainingSession::LastShown(const std::vector<double>& series) const {
  return series.empty() ? 0 : series.back();
}

const AccountPanel& TrainingSession::RefreshAccountPanel() {
  if (account_.Getzcc() == 0) marks_.clear();
  account_.Setjsj(LastShown(shown_.close));
  const TqhAcount& a = account_;
  const bool isLong = a.ddcc > 0;
  panel_ = AccountPanel{
      .totalAssets = Fixed4(a.Fzzc),
      .funds = Fixed4(a.Fkyzj),
      .price = Fixed4(a.Fjsj),
      .maxBuy = Fixed4(a.zdkm),
      .marketValue = Fixed4(a.Fgpsz),
      .averagePrice = Fixed4(a.ddccj),
      .quantity = Fixed4(a.ddcc),
      .floating = isLong ? Fixed4(a.Ffdyk) : "0",
      .ratio = isLong ? Fixed4(a.ykbl) + "%" : "0",
      .red = a.Ffdyk > 0,
  };
  if (!isLong) stopText_ = targetText_ = "0";
  quantityText_ = "0";
  return panel_;
}

ReplayState TrainingSession::Replay() const { return ReplayState{stock_.lastrow(), stock_.startrow, stock_.fileName}; }

bool TrainingSession::SaveUserState(std::string* error) {
  if (journal_.SaveUserState(user_, account_, stock_.lastrow(), stock_.fileName, stock_.startrow)) return true;
  *error = journal_.error();
  prompter_.error(*error);
  return false;
}

}  // namespace tessaly
