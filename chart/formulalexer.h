#pragma once
// FormulaLexer: colours the formula language in the editor's text area.
//
// Names come from a fresh function registry, the one list the translator
// uses: reserved words (registered without a handler) and built-ins (with
// one); case is ignored (ASCII only). Comments and literals follow the
// translator's scanner: {...} (and {$...}), (*...*), // to the line's end,
// '...' literals, and whole lines starting with "*" (usage notes).
//
// Styling is incremental: Scintilla asks for a range that starts at a line
// start, and the lexer needs nothing before it but the previous line's end
// state (an open comment or literal), which it keeps as Scintilla's line
// state. A keystroke therefore restyles the lines from the edited one to the
// end of the visible range, whatever the length of the text.
#include <Qsci/qscilexercustom.h>

#include <QFont>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessaly {

// The font of the editor's text areas: Courier New at 13 pixels (a
// metric-compatible monospace where it is missing).
QFont FormulaEditorFont();

class FormulaLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  enum Style {
    kDefault = 0,
    kKeyword = 1,  // a reserved word: TECHNAME, DRAWK, CLOSE, ...
    kBuiltin = 2,  // a built-in function: MA, EMA, CROSS, ...
    kNumber = 3,
    kString = 4,
    kComment = 5,
    kOperator = 6,
    // The name of an output or an intermediate (X: / X:=), built-in names
    // included; a reserved word keeps its own style, so the header lines
    // TECHNAME:= and DRAWK:= read as such.
    kOutput = 7,
  };

  explicit FormulaLexer(QObject* parent = nullptr);
  ~FormulaLexer() override;

  const char* language() const override;
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;
  QColor defaultPaper(int style) const override;
  void styleText(int start, int end) override;
  // Braces matched by the editor are only those of this style.
  int braceStyle() const override { return kOperator; }
  const char* wordCharacters() const override;

  // The style of a name (case ignored): kKeyword, kBuiltin or kDefault.
  Style NameStyle(std::string_view name) const;

  // The whole work of styleText without an editor: the styles of bytes,
  // given the state the previous line ended in; returns the state the last
  // line ends in. One style byte per text byte goes to *styles, and the
  // state at each "\n" of the text to *lineEnds.
  enum State : int { kStateNone = 0, kStateBrace = 1, kStateParenStar = 2, kStateLiteral = 3 };
  State Scan(std::string_view text, State state, std::string* styles, std::vector<int>* lineEnds) const;

 private:
  std::unordered_set<std::string> reserved_;  // upper case
  std::unordered_set<std::string> builtins_;  // upper case
};

}  // namespace tessaly
