// The formula editor's text operations. A formula text is edited line by
// line here, but the translator reads statements (ended by ";", spanning
// lines freely); every rewrite below therefore touches one statement of a
// line and keeps the rest of that line, so that a line holding several
// statements never loses the ones it was not asked to change.
#include "formula/editortext.h"

#include <cstdio>
#include <vector>

#include "base/textcodec.h"
#include "formula/scanner.h"

namespace tessaly {
namespace {

// The lines of a text without their "\r\n" / "\n"; a final line break ends
// the last line and starts no new one.
struct Lines {
  std::vector<std::string> lines;
  bool trailingBreak = false;
};

Lines SplitLines(std::string_view text) {
  Lines out;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.lines.emplace_back(line);
    from = end + 1;
  }
  out.trailingBreak = !text.empty() && text.back() == '\n';
  return out;
}

std::string JoinLines(const Lines& l) {
  std::string out;
  for (size_t k = 0; k < l.lines.size(); ++k) {
    if (k > 0) out += '\n';
    out += l.lines[k];
  }
  if (l.trailingBreak && !l.lines.empty()) out += '\n';
  return out;
}

// Where the statement that starts a line ends: the first ";" outside a text
// literal, or the end of the line (npos).
size_t StatementEnd(std::string_view line) {
  bool literal = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\'') literal = !literal;
    if (line[i] == ';' && !literal) return i;
  }
  return std::string_view::npos;
}

// A header line: the index of the first line whose key is `key`, and the
// value of its statement (after "=", before its ";").
struct HeaderLine {
  size_t index = 0;
  std::string_view value;
};

std::optional<HeaderLine> FindHeader(const Lines& l, std::string_view key) {
  for (size_t k = 0; k < l.lines.size(); ++k) {
    std::string_view line = l.lines[k];
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || !AsciiIEquals(TrimBlanks(line.substr(0, eq)), key)) continue;
    std::string_view value = line.substr(eq + 1);
    value = value.substr(0, StatementEnd(value));
    return HeaderLine{k, TrimBlanks(value)};
  }
  return std::nullopt;
}

// A box's text as a header value: a ";" or a line break typed into the box
// would end the statement early and leave the rest as a statement of its
// own, so they never reach the text.
std::string HeaderText(std::string_view boxText) {
  std::string out;
  for (char c : TrimBlanks(boxText)) {
    if (c != ';' && c != '\r' && c != '\n') out += c;
  }
  return AsciiUpper(out);
}

// The header statement key + value + ";" written into the text: in place of
// the statement of the line at index (the rest of that line kept), or as a
// new last line when index is kAppend.
constexpr size_t kAppend = std::string::npos;

std::string WriteHeader(size_t index, Lines lines, std::string_view key, std::string_view value) {
  std::string statement = std::string(key) + "=" + std::string(value) + ";";
  if (index == kAppend) {
    if (lines.lines.empty()) return statement;
    lines.lines.push_back(std::move(statement));
    return JoinLines(lines);
  }
  std::string& line = lines.lines[index];
  const size_t end = StatementEnd(line);
  line = statement + (end == std::string::npos ? std::string() : line.substr(end + 1));
  return JoinLines(lines);
}

std::string SyncTextLine(std::string_view text, std::string_view key, std::string_view boxText) {
  Lines lines = SplitLines(text);
  const auto found = FindHeader(lines, key);
  const std::string wanted = HeaderText(boxText);
  // A missing line says the same as an empty box: clearing the editor (text
  // and boxes together) must not leave an empty header line behind.
  const std::string current = found ? HeaderText(found->value) : std::string();
  if (current == wanted) return std::string(text);
  return WriteHeader(found ? found->index : kAppend, std::move(lines), key, wanted);
}

bool SaysTrue(std::string_view value) { return AsciiUpper(value).find("TRUE") != std::string::npos; }

bool IsNoteLine(std::string_view line) {
  const std::string_view t = TrimBlanks(line);
  return t.size() >= 2 && t[0] == '*';
}

void ReplaceAll(std::string* s, std::string_view from, std::string_view to) {
  for (size_t p = s->find(from); p != std::string::npos; p = s->find(from, p + to.size())) {
    s->replace(p, from.size(), to);
  }
}

}  // namespace

std::optional<std::string> HeaderValue(std::string_view text, std::string_view key) {
  for (const std::string& line : SplitLines(text).lines) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos && AsciiIEquals(TrimBlanks(std::string_view(line).substr(0, eq)), key)) {
      return line.substr(eq + 1);
    }
  }
  return std::nullopt;
}

FormulaHeader ReadHeader(std::string_view text) {
  const Lines lines = SplitLines(text);
  FormulaHeader h;
  if (auto d = FindHeader(lines, "DRAWK:")) h.drawk = SaysTrue(d->value);
  if (auto n = FindHeader(lines, "TECHNAME:")) h.name = AsciiUpper(n->value);
  if (auto t = FindHeader(lines, "TECHTITLE:")) h.title = AsciiUpper(t->value);
  return h;
}

std::string SyncNameLine(std::string_view text, std::string_view name) {
  return SyncTextLine(text, "TECHNAME:", name);
}

std::string SyncTitleLine(std::string_view text, std::string_view title) {
  return SyncTextLine(text, "TECHTITLE:", title);
}

std::string SyncDrawkLine(std::string_view text, bool drawk) {
  Lines lines = SplitLines(text);
  const auto found = FindHeader(lines, "DRAWK:");
  // A click on the box is an explicit choice, so a missing line is written
  // even for FALSE.
  if (found && SaysTrue(found->value) == drawk) return std::string(text);
  return WriteHeader(found ? found->index : kAppend, std::move(lines), "DRAWK:", drawk ? "TRUE" : "FALSE");
}

std::string ConvertOutput(std::string_view text) {
  Lines lines = SplitLines(text);
  for (std::string& line : lines.lines) {
    if (line.find("BIAO(") != std::string::npos) {
      const size_t close = line.find(')');
      const size_t cut = close == std::string::npos ? line.size() : close + 1;
      std::string head = line.substr(0, cut);
      ReplaceAll(&head, "BIAO(", "");
      ReplaceAll(&head, ")", "");
      ReplaceAll(&head, ",", "");
      ReplaceAll(&head, "|", " or ");
      ReplaceAll(&head, "&", " and ");
      line = head + line.substr(cut);
    }
    const std::string_view t = TrimBlanks(line);
    if (!t.empty() && t.back() != ';') line += ';';
  }
  return JoinLines(lines);
}

std::string InputLine(std::string_view name, int min, int max, int def) {
  return AsciiUpper(std::string(TrimBlanks(name)) + ":=INPUT(" + std::to_string(min) + "," + std::to_string(max) + "," +
                    std::to_string(def) + "," + std::to_string(def) + ");");
}

std::string InsertFirstLine(std::string_view text, std::string_view line) {
  if (text.empty()) return std::string(line);
  return std::string(line) + "\n" + std::string(text);
}

std::string ColourText(uint8_t red, uint8_t green, uint8_t blue) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", blue, green, red);
  return std::string(",COLOR") + hex;
}

std::string UsageNotes(std::string_view programText) {
  std::string notes;
  bool first = true;
  for (const std::string& line : SplitLines(programText).lines) {
    if (!IsNoteLine(line)) continue;
    if (!first) notes += '\n';
    notes += TrimBlanks(line).substr(1);
    first = false;
  }
  return notes;
}

std::string WithUsageNotes(std::string_view programText, std::string_view notes) {
  Lines in = SplitLines(programText);
  Lines out;
  out.trailingBreak = in.trailingBreak;
  for (std::string& line : in.lines) {
    if (!IsNoteLine(line)) out.lines.push_back(std::move(line));
  }
  std::vector<std::string> added;
  for (const std::string& line : SplitLines(notes).lines) {
    const std::string_view t = TrimBlanks(line);
    if (!t.empty()) added.push_back("*" + std::string(t));
  }
  if (!added.empty()) {
    // The translator joins lines into statements, so a last statement left
    // without its ";" would run on into the first note and change meaning.
    const std::string code(TrimBlanks(GetModalStr(JoinLines(out), CommentTable(), kKeepTextAndLiterals)));
    if (!code.empty() && code.back() != ';') {
      size_t last = out.lines.size();
      while (last > 0 && TrimBlanks(out.lines[last - 1]).empty()) --last;
      std::string& line = out.lines[last - 1];
      // Only a line without comments can take the ";" at its end.
      if (GetModalStr(line, CommentTable(), kKeepTextAndLiterals) == line &&
          std::string_view(code).ends_with(TrimBlanks(line))) {
        line = std::string(TrimBlanks(line)) + ";";
      } else {
        out.lines.insert(out.lines.begin() + static_cast<std::ptrdiff_t>(last), ";");
      }
    }
    for (std::string& a : added) out.lines.push_back(std::move(a));
  }
  return JoinLines(out);
}

std::string ReplaceParamLine(std::string_view programText, std::string_view name, int min, int max, int def,
                             int value) {
  const std::string prefix = AsciiUpper(TrimBlanks(name)) + ":=";
  Lines lines = SplitLines(programText);
  for (std::string& line : lines.lines) {
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.size() < prefix.size() || !AsciiIEquals(trimmed.substr(0, prefix.size()), prefix)) continue;
    const size_t end = StatementEnd(trimmed);
    const std::string_view statement = trimmed.substr(0, end);
    const std::string_view rest = end == std::string_view::npos ? std::string_view() : trimmed.substr(end + 1);
    // Only the four numbers of the INPUT call change: a fifth argument (the
    // parameter's description) and the statements after it on the line stay.
    std::string_view tail = ")";
    const size_t open = statement.find('(');
    std::string head(statement.substr(0, open == std::string_view::npos ? statement.size() : open));
    std::erase(head, ' ');
    if (open != std::string_view::npos && AsciiIEquals(head, prefix + "INPUT")) {
      int commas = 0, depth = 0;
      bool literal = false;
      size_t k = open + 1;
      for (; k < statement.size(); ++k) {
        const char c = statement[k];
        if (c == '\'') literal = !literal;
        if (literal) continue;
        if (c == '(') ++depth;
        if (c == ')' && depth-- == 0) break;
        if (c == ',' && depth == 0 && ++commas == 4) break;
      }
      if (k < statement.size()) tail = statement.substr(k);
    }
    const std::string numbers = std::to_string(min) + "," + std::to_string(max) + "," + std::to_string(def) + "," +
                                std::to_string(value);
    line = prefix + "INPUT(" + numbers + std::string(tail) + ";" + std::string(rest);
    return JoinLines(lines);
  }
  return std::string(programText);
}

std::string CaretText(int line, int column) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d行,%d列", line, column);
  return buf;
}

}  // namespace tessaly
