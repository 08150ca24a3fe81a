#include "chart/formulalexer.h"

#include <Qsci/qsciscintilla.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <vector>

#include "formula/funclist.h"

namespace tessaly {
namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAsciiNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_';
}

// Full-width forms (U+FF01...U+FF5E, "：" "；" "（" among them) and the
// ideographic space: the translator narrows them to ASCII, so they end a
// name like their ASCII twins do. Returns their byte length, else 0.
size_t FullWidthAt(std::string_view t, size_t i) {
  if (i + 3 > t.size()) return 0;
  const auto b0 = static_cast<unsigned char>(t[i]);
  const auto b1 = static_cast<unsigned char>(t[i + 1]);
  const auto b2 = static_cast<unsigned char>(t[i + 2]);
  if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;
  if (b0 == 0xEF && (b1 == 0xBC || b1 == 0xBD) && b2 >= 0x80 && b2 <= 0xBF) {
    const unsigned cp = 0xFF00u + (b1 == 0xBD ? 0x40u : 0u) + (b2 - 0x80u);
    if (cp >= 0xFF01 && cp <= 0xFF5E) return 3;
  }
  return 0;
}

// Whether a name continues at i: ASCII letters, digits and "_", and any
// other non-ASCII character (Chinese output names) except the full-width
// punctuation above.
bool NameContinues(std::string_view t, size_t i) {
  const auto c = static_cast<unsigned char>(t[i]);
  if (c < 0x80) return IsAsciiNameChar(c);
  return FullWidthAt(t, i) == 0;
}

bool IsOperator(unsigned char c) {
  switch (c) {
    case '+': case '-': case '*': case '/': case '<': case '>': case '=': case '!': case '&': case '|':
    case '(': case ')': case '[': case ']': case ',': case ';': case ':': case '#': case '.': case '^':
    case '%': case '@': case '$':
      return true;
    default:
      return false;
  }
}

// A ":" follows at i, after blanks on the same line (":" or ":=", and the
// full-width colon the translator narrows to ":").
bool ColonFollows(std::string_view t, size_t i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  if (i < t.size() && t[i] == ':') return true;
  return t.substr(i, 3) == "\xEF\xBC\x9A";
}

}  // namespace

QFont FormulaEditorFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // Scintilla sizes its fonts in points; 13 pixels on the screen's density.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
  font.setPointSizeF(13.0 * 72.0 / dpi);
  return font;
}

FormulaLexer::FormulaLexer(QObject* parent) : QsciLexerCustom(parent) {
  // A fresh registry holds exactly the built-in registrations.
  const TFunclist registry;
  std::vector<std::string> names;
  registry.getfunclist(&names);
  for (std::string& n : names) {
    const bool reserved = registry.getfunc(n) == nullptr;
    for (char& c : n) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    (reserved ? reserved_ : builtins_).insert(std::move(n));
  }
}

FormulaLexer::~FormulaLexer() = default;

const char* FormulaLexer::language() const { return "Formula"; }

QString FormulaLexer::description(int style) const {
  switch (style) {
    case kDefault: return QStringLiteral("Default");
    case kKeyword: return QStringLiteral("Reserved word");
    case kBuiltin: return QStringLiteral("Built-in function");
    case kNumber: return QStringLiteral("Number");
    case kString: return QStringLiteral("String");
    case kComment: return QStringLiteral("Comment");
    case kOperator: return QStringLiteral("Operator");
    case kOutput: return QStringLiteral("Output name");
    default: return {};
  }
}

QColor FormulaLexer::defaultColor(int style) const {
  switch (style) {
    case kKeyword: return QColor(0x00, 0x00, 0x80);
    case kBuiltin: return QColor(0x00, 0x00, 0xFF);
    case kNumber: return QColor(0x00, 0x80, 0x80);
    case kString: return QColor(0x80, 0x00, 0x80);
    case kComment: return QColor(0x00, 0x80, 0x00);
    case kOperator: return QColor(0x80, 0x00, 0x00);
    case kOutput: return QColor(0xA0, 0x30, 0x00);
    default: return QColor(Qt::black);
  }
}

QFont FormulaLexer::defaultFont(int style) const {
  QFont font = FormulaEditorFont();
  if (style == kKeyword || style == kOutput) font.setBold(true);
  if (style == kComment) font.setItalic(true);
  return font;
}

QColor FormulaLexer::defaultPaper(int) const { return QColor(Qt::white); }

const char* FormulaLexer::wordCharacters() const {
  return "0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

FormulaLexer::Style FormulaLexer::NameStyle(std::string_view name) const {
  std::string upper(name);
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  if (reserved_.count(upper) != 0) return kKeyword;
  if (builtins_.count(upper) != 0) return kBuiltin;
  return kDefault;
}

FormulaLexer::State FormulaLexer::Scan(std::string_view t, State state, std::string* styles,
                                       std::vector<int>* lineEnds) const {
  styles->assign(t.size(), static_cast<char>(kDefault));
  auto paint = [styles](size_t from, size_t to, Style s) {
    for (size_t k = from; k < to; ++k) (*styles)[k] = static_cast<char>(s);
  };
  // Runs to the end of a region (its closing text included) or to the end
  // of the text, which leaves the region open.
  auto region = [&](size_t from, std::string_view close, Style s, State open) -> size_t {
    const size_t found = t.find(close, from);
    const size_t to = found == std::string_view::npos ? t.size() : found + close.size();
    paint(from, to, s);
    state = found == std::string_view::npos ? open : kStateNone;
    return to;
  };
  auto closingOf = [](State s) -> std::string_view {
    return s == kStateBrace ? "}" : s == kStateParenStar ? "*)" : "'";
  };

  bool lineStart = true;  // only blanks so far on this line
  size_t i = 0;
  while (i < t.size()) {
    // A region left open by the previous line, or opened on this one, may
    // cross line breaks; their states are recorded when the breaks are
    // passed below.
    if (state != kStateNone) {
      const State open = state;
      const size_t from = i;
      i = region(from, closingOf(open), open == kStateLiteral ? kString : kComment, open);
      // The closing text holds no line break: every break passed lies
      // inside the region.
      for (size_t k = from; k < i; ++k) {
        if (t[k] == '\n') lineEnds->push_back(open);
      }
      lineStart = false;
      continue;
    }
    const auto c = static_cast<unsigned char>(t[i]);
    if (c == '\n') {
      lineEnds->push_back(kStateNone);
      lineStart = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (lineStart && c == '*' && t.substr(i, 2) != "*)") {
      // A usage note: the whole line.
      const size_t end = t.find('\n', i);
      const size_t to = end == std::string_view::npos ? t.size() : end;
      paint(i, to, kComment);
      i = to;
      continue;
    }
    lineStart = false;
    if (c == '{') {
      state = kStateBrace;
      paint(i, i + 1, kComment);
      ++i;
      continue;
    }
    if (c == '(' && i + 1 < t.size() && t[i + 1] == '*') {
      state = kStateParenStar;
      paint(i, i + 2, kComment);
      i += 2;
      continue;
    }
    if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      const size_t end = t.find('\n', i);
      const size_t to = end == std::string_view::npos ? t.size() : end;
      paint(i, to, kComment);
      i = to;
      continue;
    }
    if (c == '\'') {
      state = kStateLiteral;
      paint(i, i + 1, kString);
      ++i;
      continue;
    }
    if (IsDigit(c) || (c == '.' && i + 1 < t.size() && IsDigit(static_cast<unsigned char>(t[i + 1])))) {
      size_t to = i;
      while (to < t.size() && (IsDigit(static_cast<unsigned char>(t[to])) || t[to] == '.')) ++to;
      paint(i, to, kNumber);
      i = to;
      continue;
    }
    if (const size_t wide = FullWidthAt(t, i); wide != 0) {
      paint(i, i + wide, kOperator);
      i += wide;
      continue;
    }
    if (IsAsciiNameChar(c) || c >= 0x80) {
      size_t to = i + 1;
      while (to < t.size() && NameContinues(t, to)) ++to;
      Style s = NameStyle(t.substr(i, to - i));
      if (s != kKeyword && ColonFollows(t, to)) s = kOutput;
      paint(i, to, s);
      i = to;
      continue;
    }
    if (IsOperator(c)) paint(i, i + 1, kOperator);
    ++i;
  }
  return state;
}

void FormulaLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (ed == nullptr || end <= start) return;
  const long line = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
  State state = kStateNone;
  if (line > 0) {
    state = static_cast<State>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, static_cast<unsigned long>(line - 1)));
  }
  // The document's own bytes, without a copy.
  const auto* bytes = reinterpret_cast<const char*>(
      ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(end - start)));
  if (bytes == nullptr) return;
  std::string styles;
  std::vector<int> lineEnds;
  Scan(std::string_view(bytes, static_cast<size_t>(end - start)), state, &styles, &lineEnds);
  startStyling(start);
  ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.data());
  for (size_t k = 0; k < lineEnds.size(); ++k) {
    ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line + static_cast<long>(k)),
                      static_cast<long>(lineEnds[k]));
  }
}

}  // namespace tessaly
