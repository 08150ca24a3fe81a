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
#include <filesystem>
#include <string>
#include <string_view>

namespace tessaly {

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
  std::string serverHost;             // IP: quote server (built-in default)
  std::string serverPort;             // nPort (built-in default)
  int highLow = 1;                    // 高低点: 0 shown, 1 hidden
  int dateCode = 0;                   // 日期: 0 dates and codes shown, 1 hidden
  std::string playInterval = "10";    // 播放间隔: tenths of a second
  int tips = 1;                       // tips: 0 confirmations shown, 1 hidden
  int stepMode = 1;                   // 步长: 0 base period, 1 current period
  int trainingMode = 1;               // etj: 0 "二踢脚", 1 "收盘价"
  int techWindows = 3;                // ntec: indicator windows of the chart
};

}  // namespace tessaly
