#pragma once
// The help texts of the formula editor's function list: a plain text of
// topics, each a header line (the name, a blank, a short title), then its
// description, "用法" and "例如" lines, ended by an empty line. The text is
// kept as data (data/formula/help.txt) so it can be corrected without
// touching code.
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// The topic of name: the first line whose trimmed text starts with name +
// " ", and the following lines (trimmed) up to an empty line, at most 101
// lines, joined by "\n". Empty when no line starts so.
std::string HelpTopic(std::string_view helpText, std::string_view name);

// The topic names (the first word of each header line), in order.
std::vector<std::string> HelpTopicNames(std::string_view helpText);

}  // namespace tessaly
