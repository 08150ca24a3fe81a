#pragma once
// One output entry of a window's LineName, as the evaluator leaves it:
//   kind "=" arg ("," arg)* ["::" options]
// e.g. "syline=ma5::colorwhite," or "stickline=@t_2_1,c,o,2,0,::colorgreen".
// The entry is split at the first "::" outside single quotes, the left part
// at "=", its argument text at "," outside single quotes; at most 40 pieces
// are kept at each split. Options are matched as substrings, except the pen
// options, which are whole comma-separated words.
#include <QColor>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

class ConstantList;

struct LineEntry {
  static constexpr size_t kMaxPieces = 40;

  std::string kind;               // lower case as stored ("syline", "drawtext", ...)
  std::vector<std::string> args;  // trailing empty pieces kept as written
  std::string options;            // the text after "::"

  bool HasOption(std::string_view word) const { return options.find(word) != std::string::npos; }
  // args[i], or "" when there are fewer arguments.
  const std::string& Arg(size_t i) const;
};

// False when the text has no "=" (nothing to draw).
bool ParseLineEntry(std::string_view text, LineEntry* out);

// The pen an entry draws with: reset to solid white width 1 before every
// entry, then changed by its options.
struct EntryPen {
  QColor colour = Qt::white;
  Qt::PenStyle style = Qt::SolidLine;
  int width = 1;
};

EntryPen PenOfOptions(std::string_view options, const ConstantList* constants);

// Splits at sep outside single quotes, keeping at most max pieces.
std::vector<std::string> SplitOutsideQuotes(std::string_view text, char sep, size_t max);

}  // namespace tessaly
