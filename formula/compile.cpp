// Normalisation of formula text and the entry points that load a formula:
// SetProgText, loadprogram, Compile, Clear.
#include <filesystem>

#include "base/prompter.h"
#include "base/textcodec.h"
#include "formula/evaluator.h"
#include "formula/formulafile.h"
#include "formula/scanner.h"
#include "formula/tgs.h"
#include "formula/translator.h"

namespace tessaly {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Replaces every occurrence of from (ASCII case ignored) by to, left to
// right. Every pattern used here starts with a character that is no letter,
// so candidates are found with a plain search for it.
void ReplaceIgnoreCase(std::string* s, std::string_view from, std::string_view to) {
  // Only the first character of a pattern is searched for, and exactly, since none of the patterns
  // begins with a letter; with no such character in the text, nothing is copied.
  size_t p = s->find(from[0]);
  if (p == std::string::npos) return;
  std::string out;
  size_t copied = 0;
  for (; p != std::string::npos; p = s->find(from[0], p)) {
    // A candidate must fit before the end of the text, so ")or" near the end of ")o" is no match.
    bool match = p + from.size() <= s->size();
    for (size_t k = 1; match && k < from.size(); ++k) match = LowerAscii((*s)[p + k]) == LowerAscii(from[k]);
    if (!match) {
      // Moving one past the candidate lets the next search find a later occurrence of the first
      // character.
      ++p;
      continue;
    }
    // The text since the last match is copied, then the replacement. p skips the whole matched
    // pattern, so text produced by a replacement is never searched again.
    out.append(*s, copied, p - copied);
    out += to;
    p += from.size();
    copied = p;
  }
  // Every match leaves copied above 0, so 0 means nothing matched and the string is left as it
  // was.
  if (copied == 0) return;
  out.append(*s, copied, std::string::npos);
  *s = std::move(out);
}

// Full-width forms U+FF01...U+FF5E become ASCII, U+3000 a blank.
void NarrowFullWidth(std::string* s) {
  std::string& t = *s;
  bool any = false;
  // Full-width forms and U+3000 start with the byte 0xE3 or 0xEF, so a text without a byte of at
  // least 0xE3 is returned untouched.
  for (char c : t) any = any || static_cast<unsigned char>(c) >= 0xE3;
  if (!any) return;
  std::string out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    unsigned char b0 = static_cast<unsigned char>(t[i]);
    // Three bytes are needed from i, so a lead byte in the last two places is copied as it is.
    if (i + 2 < t.size() + 0 && (b0 == 0xE3 || b0 == 0xEF)) {
      unsigned char b1 = static_cast<unsigned char>(t[i + 1]);
      unsigned char b2 = static_cast<unsigned char>(t[i + 2]);
      if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) {
        out += ' ';
        i += 2;
        continue;
      }
      if (b0 == 0xEF && (b1 == 0xBC || b1 == 0xBD) && b2 >= 0x80 && b2 <= 0xBF) {
        // Decoding example: EF BC 81 gives 0xFF00 + 0 + 1 = 0xFF01, and 0xFF01 - 0xFEE0 = 0x21,
        // which is '!'. EF BD 9E gives 0xFF5E, which becomes '~'.
        unsigned cp = 0xFF00u + (b1 == 0xBD ? 0x40u : 0u) + (b2 - 0x80u);
        if (cp >= 0xFF01 && cp <= 0xFF5E) {
          out += static_cast<char>(cp - 0xFEE0);
          i += 2;
          continue;
        }
      }
    }
    out += t[i];
  }
  t = std::move(out);
}

// Outside text literals: blanks dropped, a-z upper-cased.
void SqueezeAndUpper(std::string* s) {
  std::string out;
  out.reserve(s->size());
  bool literal = false;
  for (char c : *s) {
    // The quote toggles the state before the tests, so the quotes themselves are kept, and blanks
    // and lower case between them stay as typed.
    if (c == '\'') literal = !literal;
    if (!literal && c == ' ') continue;
    out += (!literal && c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  *s = std::move(out);
}

}  // namespace

std::string TGS::StatementLines(std::string_view source) {
  // One text, line breaks and tabs as blanks, a line break after every ";",
  // comments removed once more.
  // A ";" inside a text literal ends nothing.
  std::string joined;
  joined.reserve(source.size() + source.size() / 8);
  bool literal = false;
  for (size_t i = 0; i < source.size(); ++i) {
    char c = source[i];
    // "\r\n" counts as one break: its '\r' becomes a blank and the '\n' is skipped.
    if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') ++i;
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    if (c == '\'') literal = !literal;
    joined += c;
    // Each ";" outside a literal ends a line, so Compile sees statements one line at a time.
    if (c == ';' && !literal) joined += '\n';
  }
  return GetModalStr(joined, CommentTable(), kKeepTextAndLiterals);
}

bool TGS::Compile(std::string_view source, std::vector<std::string>* steps, std::string* normalised) {
  // The outputs and the error state are reset, so a failure reports only this text.
  steps->clear();
  FErrorString.clear();
  FErrorLine = 0;
  if (normalised != nullptr) normalised->clear();
  const std::string text = StatementLines(source);

  Translator translator(funcs_, kMaxSteps, steps, &FErrorString);
  int n = 0;
  size_t from = 0;
  // The "<=" lets a last segment without a '\n' be read; from then moves past the end to stop the
  // loop.
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    std::string_view raw = std::string_view(text).substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? text.size() + 1 : end + 1;
    // n counts the lines of the joined text and becomes FErrorLine on failure.
    ++n;
    std::string line(TrimBlanks(raw));
    // Empty lines and lines starting with these characters go into the normalised text but are
    // never translated.
    if (line.empty() || line[0] == '#' || line[0] == '*' || line[0] == '/' || line[0] == '{') {
      if (normalised != nullptr) *normalised += line + "\n";
      continue;
    }
    static const std::pair<std::string_view, std::string_view> kRewrites[] = {
        {")and ", ")&"}, {")and( ", ")&("}, {" and ", "&"}, {")or ", ")|"}, {")or(", ")|("},
        {" or ", "|"},   {"&&", "&"},       {" ,", ","},    {", ", ","},    {"<>", "!="},
        {")COLOR", "),COLOR"}, {")COlor", "),COlor"},
    };
    // The rewrites are tried only when the line holds a character that one of the patterns starts
    // with.
    if (line.find_first_of(") &<,") != std::string::npos) {
      for (const auto& [from_text, to_text] : kRewrites) ReplaceIgnoreCase(&line, from_text, to_text);
    }
    line = std::string(TrimBlanks(line));
    NarrowFullWidth(&line);
    SqueezeAndUpper(&line);
    // The final ";" is dropped, so "A:=1;B:=2;" splits into two statements.
    if (!line.empty() && line.back() == ';') line.pop_back();
    if (normalised != nullptr) *normalised += line + "\n";

    // Statements of the line (a full-width ";" may have made several), at
    // most 100, up to the first empty one; ";" inside a literal is no end.
    size_t start = 0;
    bool literal = false;
    int count = 0;
    // i reaches line.size(), so the last statement ends at the end of the line.
    for (size_t i = 0; i <= line.size() && count < 100; ++i) {
      if (i < line.size() && line[i] == '\'') literal = !literal;
      if (i < line.size() && (literal || line[i] != ';')) continue;
      std::string_view statement = std::string_view(line).substr(start, i - start);
      // An empty statement, as from ";;", ends the line; any statements after it are not
      // translated.
      if (statement.empty()) break;
      if (!translator.Statement(statement, n)) {
        FErrorLine = n;
        return false;
      }
      ++count;
      start = i + 1;
    }
  }
  return true;
}

bool TGS::Translate(std::string_view text, std::vector<std::string>* steps) {
  return Compile(GetModalStr(text, CommentTable(), kKeepTextAndLiterals), steps);
}

void TGS::InstallProgram(std::string normalised, std::vector<std::string> steps) {
  // Clear runs first, so nothing of the old program outlives the new one.
  Clear();
  pg = std::move(normalised);
  pg1 = std::move(steps);
}

bool TGS::SetProgText(const std::string& text, const std::string& params) {
  if (text.empty()) {
    FErrorString = "程序长度不能为空!";
    return false;
  }
  pgs = text;
  std::string scanned = GetModalStr(text, CommentTable(), kKeepTextAndLiterals);
  std::vector<std::string> steps;
  std::string normalised;
  if (!Compile(scanned, &steps, &normalised)) return false;
  // A text that compiles to no steps returns true but installs and runs nothing; the previous
  // program stays.
  if (steps.empty()) return true;
  InstallProgram(std::move(normalised), std::move(steps));
  return Run(params);
}

bool TGS::loadprogram(const std::string& file, const std::string& params) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    FErrorString = "公式文件: " + file + " 不存在!";
    return false;
  }
  if (!ReadFormulaFile(file, &pgs)) {
    FErrorString = "公式文件: " + file + " 不存在!";
    return false;
  }
  std::string source = FormulaFileSource(pgs);
  std::vector<std::string> steps;
  std::string normalised;
  bool ok = Compile(source, &steps, &normalised);
  // When compiling fails or gives no steps, a set error is shown through the prompter, and the
  // compile result is returned: true for a program without steps.
  if (ok && !steps.empty()) {
    InstallProgram(std::move(normalised), std::move(steps));
    FFileName = file;
    return Run(params);
  }
  if (FPrompter != nullptr && !FErrorString.empty()) FPrompter->error(FErrorString);
  return ok;
}

void TGS::Clear() {
  RestoreQuan();
  LineName.clear();
  namebian.Clear();
  FBB.Clear();
  ls.Clear();
  pg.clear();
  pg1.clear();
  parsed_.clear();
  parsedValid_ = false;
  showk = -1;
  Ftechname.clear();
  Ftechtitle.clear();
  StkName.clear();
  StkLabel.clear();
  Week.clear();
}

}  // namespace tessaly
