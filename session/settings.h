#pragma once
// The trainer's settings: the keys of config.ini in the section named after
// the user, as the settings page shows them. Values that the page keeps as
// box texts stay texts here (they are read as numbers where they are used,
// each with its own fallback); the radio groups are their item numbers.
//
// config.ini is UTF-8 with its Chinese section and key names as they stand.
// Reading takes the keys in the documented order, a missing file or key
// giving the default below; saving writes them in the documented saving
// order, keeps every other section and key of the file, and replaces the
// file whole (a temporary file and a rename), so a crash never leaves half
// a settings file.
//
// Invariants of the file this code writes:
// - it is valid UTF-8 of at most kSettingsFileLimit bytes, so it always
//   reads back: a value that is not one line of UTF-8 text is refused (a
//   line break would let a box text write keys of its own), and so is a
//   save that would outgrow the limit; a UTF-8 signature is kept;
// - section "系统设置" holds the remembered login (名称, 密码, 记住密码),
//   which the login code writes; while 密码 is not empty the file is
//   readable by its owner only (0600), from the moment the temporary file
//   is made, so no copy of the scrambled password is ever readable by
//   others;
// - 当前行 is read but never written, so a value put there by hand stays.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tessaly {

// The quote server used until the user names one: the reference server
// that scripts/run.sh starts on this machine.
inline constexpr const char* kDefaultServerHost = "127.0.0.1";
inline constexpr const char* kDefaultServerPort = "7709";
inline constexpr uint16_t kFallbackServerPort = 7709;

// A config.ini beyond this is not a settings file (ours are a few hundred
// bytes); it is reported and not read, so it can never exhaust memory.
inline constexpr uint64_t kSettingsFileLimit = uint64_t{1} << 20;

// Section and key of the program-wide part of config.ini.
inline constexpr const char* kSystemSection = "系统设置";

struct Settings {
  std::string startRow = "1";         // 当前行: start-row box (read, never written)
  std::string code;                   // 股票代码: code box (default: PickRandomCode)
  int basePeriod = 0;                 // 周期: 0 one-minute data, 1 daily data
  bool drawingTools = true;           // 划线工具: drawing toolbar shown
  std::string capital = "10000";      // 初始资金
  std::string buyFee = "3";           // 买入费率, per mille
  std::string sellFee = "5";          // 卖出费率, per mille
  std::string stopPrice = "0";        // zsj: stop price box
  std::string targetPrice = "10000";  // zyj: target price box
  std::string takeProfitPct = "30";   // izyl
  std::string stopLossPct = "30";     // izsl
  std::string serverHost = kDefaultServerHost;  // IP: quote server
  std::string serverPort = kDefaultServerPort;  // nPort
  int highLow = 1;                    // 高低点: 0 shown, 1 hidden
  int dateCode = 0;                   // 日期: 0 dates and codes shown, 1 hidden
  std::string playInterval = "10";    // 播放间隔: tenths of a second
  int tips = 1;                       // tips: 0 confirmations shown, 1 hidden
  int stepMode = 1;                   // 步长: 0 base period, 1 current period
  int trainingMode = 1;               // etj: 0 "二踢脚", 1 "收盘价"
  int techWindows = 3;                // ntec: indicator windows of the chart, 1 ... 10
};

// config.ini in the program folder (an existing spelling of any case wins).
std::filesystem::path SettingsPath(const std::filesystem::path& programFolder);

// Reads the user's section. A missing file or key gives the default (the
// code's default is defaultCode, which the caller picks at random first).
// A radio-group number outside its items and a number that does not read
// count as missing. False, with *out holding every default and the reason
// in *error, when the file cannot be read, is larger than
// kSettingsFileLimit, is not UTF-8 text, or when user cannot name a
// section (empty, or with ']', a line break or blanks at its ends).
bool LoadSettings(const std::filesystem::path& ini, const std::string& user,
                  const std::string& defaultCode, Settings* out, std::string* error);

// Writes 系统设置/账户名称 = user, then the user's keys in the saving order
// (股票代码, 周期, 初始资金, 划线工具, 买入费率, 卖出费率, 高低点, 日期,
// 播放间隔, zsj, zyj, 步长, tips, etj, ntec, IP, nPort, izyl, izsl). Keys that
// already exist keep their place in the file; new ones follow in that
// order. A file LoadSettings would refuse (too large, not UTF-8) is kept
// beside as config.ini.bad and replaced, so the user's settings can be
// saved again; a file that cannot be read at all is left alone (false).
bool SaveSettings(const std::filesystem::path& ini, const std::string& user,
                  const Settings& s, std::string* error);

// Writes the user's 初始资金 alone, at once (the capital box's change).
bool SaveCapital(const std::filesystem::path& ini, const std::string& user,
                 std::string_view capital, std::string* error);

// The remembered login of section "系统设置", which the login window reads
// when it opens and writes after a login and when its check box changes.
// The password is kept as stored (scrambled by the login code), so this
// file knows nothing of the scrambling.
struct RememberedLogin {
  std::string name;       // 名称: the last user name
  std::string password;   // 密码: the scrambled password, or empty
  bool remember = false;  // 记住密码
};

// A missing file or key gives the empty default. False, with *out at the
// default and the reason in *error, for a file LoadSettings would refuse.
bool LoadRememberedLogin(const std::filesystem::path& ini, RememberedLogin* out, std::string* error);
// Writes 名称, 密码 and 记住密码 (1/0) and keeps everything else of the
// file; with a password the file is owner-only from then on.
bool SaveRememberedLogin(const std::filesystem::path& ini, const RememberedLogin& login, std::string* error);

// What start-up derives from the settings.
struct SettingsFlags {
  bool confirmations = false;  // tips 0: success and exit messages shown
  bool twoStage = false;       // etj 0: training mode "二踢脚"
  bool showCode = true;        // 日期 0: dates and codes shown, code box visible
  std::string serverHost;
  uint16_t serverPort = kFallbackServerPort;  // nPort as a number, 7709 when unreadable
  double takeProfitPct = 30;   // izyl as a number, 30 when unreadable
  double stopLossPct = 30;     // izsl as a number, 30 when unreadable
};
SettingsFlags DeriveFlags(const Settings& s);

// The server port box read as a port: a whole number 1 ... 65535, else 7709.
uint16_t ServerPortOf(std::string_view text);

// After an edit of the percentage boxes the fallbacks differ from start-up:
// take-profit 30, stop-loss 50.
double EditedTakeProfit(std::string_view text);
double EditedStopLoss(std::string_view text);

}  // namespace tessaly
