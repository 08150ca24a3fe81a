#pragma once
// "测试公式": a formula text translated and run over six fixed daily bars
// (26 March to 2 April 2013) with a matching quote snapshot, financial
// record and market-index record, in a window of its own; no chart changes.
// The editor shows the result in its output area and the headless tool
// prints the same text.
#include <string>
#include <string_view>

namespace tessaly {

struct FormulaTestResult {
  bool ok = false;
  // Exactly the lines the output area gets, joined by "\n":
  //   passed: "测试通过! 代码长度:<n>,输出线个数:<lines>", "===============",
  //           the translated program lines;
  //   failed: the translated lines so far, "===============", the error
  //           text, "===============", "测试错误".
  // <n> counts the characters (Unicode code points) of the text, not bytes.
  std::string output;
  // The test window's FErrorString when it failed (the message box text).
  std::string error;
  // 0-based line of the text where the statement that stopped translation
  // starts; -1 when it did not stop in the translator (or passed).
  int errorLine = -1;
};

// homeDir: the program folder, where the market-index files are read.
FormulaTestResult TestFormula(std::string_view text, const std::string& homeDir = {});

class TGS;

// The window TestFormula runs the text in, before the text is set: the six
// bars fed once per series, and the quote snapshot (consistent with the
// last bar), financial, market-index and instrument records, all finite.
// False with window.FErrorString when the window refuses the bars.
bool PrepareTestWindow(TGS& window, const std::string& homeDir = {});

}  // namespace tessaly
