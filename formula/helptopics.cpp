// Help topics are found by scanning lines, not by an index built once: the
// text is a few hundred lines and is looked up on a click.
#include "formula/helptopics.h"

#include <algorithm>

#include "base/textcodec.h"
#include "formula/funclist.h"

namespace tessaly {
namespace {

// A topic is cut off here, whatever follows, so a text that lost its empty
// lines cannot pour into the output area whole.
constexpr int kMaxTopicLines = 101;

// Blanks and control characters (a "\r" of a CR LF file included) at either
// end; the ideographic space is text.
// Calls f(line) for each line of text (split at "\n", untrimmed) until f
// returns false. A UTF-8 byte-order mark in front of the first line is no
// part of it.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (!f(text.substr(0, end))) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::string HelpTopic(std::string_view helpText, std::string_view name) {
  const std::string key = std::string(name) + " ";
  std::string topic;
  int taken = 0;
  ForEachLine(helpText, [&](std::string_view raw) {
    const std::string_view line = TrimBlanks(raw);
    if (taken == 0) {
      if (!line.starts_with(key)) return true;
    } else if (line.empty()) {
      return false;
    }
    if (taken > 0) topic += '\n';
    topic += line;
    return ++taken < kMaxTopicLines;
  });
  return topic;
}

std::vector<std::string> HelpTopicNames(std::string_view helpText) {
  std::vector<std::string> names;
  bool atHeader = true;  // the next non-empty line opens a topic
  ForEachLine(helpText, [&](std::string_view raw) {
    const std::string_view line = TrimBlanks(raw);
    if (line.empty()) {
      atHeader = true;
    } else if (atHeader) {
      names.emplace_back(line.substr(0, line.find(' ')));
      atHeader = false;
    }
    return true;
  });
  return names;
}

std::vector<std::string> EditorFunctionNames(const TFunclist& funcs) {
  std::vector<std::string> names;
  funcs.getfunclist(&names);
  for (std::string& n : names) n = AsciiUpper(n);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tessaly
