/*
 * Parses a window's output entries and their pen options. ParseLineEntry splits an entry into
 * kind, arguments and option text using FindOutsideQuotes and SplitOutsideQuotes. Both flip a
 * quoted flag at each single quote, so separators inside quotes are kept. PenOfOptions splits the
 * option text the same way and takes colour, dash style and width from its words.
 */
#include "chart/lineentry.h"

#include "base/textcodec.h"
#include "chart/wincolour.h"

namespace tessaly {
namespace {

size_t FindOutsideQuotes(std::string_view text, std::string_view what) {
  bool quoted = false;
  for (size_t i = 0; i + what.size() <= text.size(); ++i) {
    // The quote flips the state before the match test, so text between a pair of quotes is never
    // matched.
    if (text[i] == '\'') quoted = !quoted;
    if (!quoted && text.compare(i, what.size(), what) == 0) return i;
  }
  return std::string_view::npos;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

std::vector<std::string> SplitOutsideQuotes(std::string_view text, char sep, size_t max) {
  std::vector<std::string> out;
  bool quoted = false;
  size_t start = 0;
  // i runs up to text.size() so the piece after the last separator is emitted. For example,
  // "a,'b,c',d" gives "a", "'b,c'" and "d", and "x," gives "x" and "". Text past max pieces is
  // dropped.
  for (size_t i = 0; i <= text.size() && out.size() < max; ++i) {
    if (i < text.size() && text[i] == '\'') quoted = !quoted;
    if (i < text.size() && (quoted || text[i] != sep)) continue;
    out.emplace_back(text.substr(start, i - start));
    start = i + 1;
  }
  return out;
}

const std::string& LineEntry::Arg(size_t i) const {
  static const std::string kNone;
  return i < args.size() ? args[i] : kNone;
}

bool ParseLineEntry(std::string_view text, LineEntry* out) {
  std::string_view left = text;
  // Options are cleared first, so an entry without "::" gets none.
  out->options.clear();
  if (size_t sep = FindOutsideQuotes(text, "::"); sep != std::string_view::npos) {
    left = text.substr(0, sep);
    out->options.assign(text.substr(sep + 2));
  }
  size_t eq = left.find('=');
  // Without "=" the entry is rejected; kind and args keep their previous values.
  if (eq == std::string_view::npos) return false;
  out->kind.assign(TrimBlanks(left.substr(0, eq)));
  out->args = SplitOutsideQuotes(left.substr(eq + 1), ',', LineEntry::kMaxPieces);
  for (std::string& a : out->args) a = std::string(TrimBlanks(a));
  return true;
}

EntryPen PenOfOptions(std::string_view options, const ConstantList* constants) {
  EntryPen pen;
  for (const std::string& raw : SplitOutsideQuotes(options, ',', LineEntry::kMaxPieces)) {
    std::string_view word = TrimBlanks(raw);
    // Checked in this order so that the longest matching style word wins.
    if (StartsWith(word, "linedash")) pen.style = Qt::DashLine;
    if (StartsWith(word, "dotline")) pen.style = Qt::DotLine;
    if (StartsWith(word, "linedot")) pen.style = Qt::DotLine;
    if (StartsWith(word, "linedashdot")) pen.style = Qt::DashDotLine;
    if (StartsWith(word, "linedashdotdot")) pen.style = Qt::DashDotDotLine;
    // "colorstick" is a line style, not a colour word.
    if (StartsWith(word, "color") && word != "colorstick") pen.colour = ColourOfName(word, constants);
    // Needs "linethick" plus exactly one digit from 1 to 9, so "linethick3" gives width 3 and
    // "linethick10" is ignored.
    if (StartsWith(word, "linethick") && word.size() == 10 && word[9] >= '1' && word[9] <= '9') {
      pen.width = word[9] - '0';
    }
  }
  return pen;
}

}  // namespace tessaly
