#pragma once
// The help texts of the formula editor's function list: a plain text of
// topics, each a header line (the name, a blank, a short title), then its
// description, "用法" and "例如" lines, ended by an empty line. The text is
// kept as data (data/formula/help.txt) so it can be corrected without
// touching code.
//
// The lookup finds a topic by the first line of the whole text that starts
// with the name and a blank, so the texts keep every line but a header
// from starting that way (a line "MA 均线..." inside another topic would
// answer for MA).
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

class TFunclist;

// The topic of name: the first line whose trimmed text starts with name +
// " ", and the following lines (trimmed) up to an empty line, at most 101
// lines, joined by "\n". Empty when no line starts so. Names compare
// exactly (the list shows them in upper case, as the headers are written).
std::string HelpTopic(std::string_view helpText, std::string_view name);

// The topic names (the first word of each header line), in order.
std::vector<std::string> HelpTopicNames(std::string_view helpText);

// The editor's function list: every name the registry holds (reserved
// words included), in upper case, sorted by byte value.
std::vector<std::string> EditorFunctionNames(const TFunclist& funcs);

}  // namespace tessaly
