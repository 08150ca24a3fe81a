#pragma once
// The text operations of the formula editor and its dialogs, without a
// window: the header lines TECHNAME:/TECHTITLE:/DRAWK:, the "转换" of the
// output area, the INPUT line of the parameter helper, the colour insert,
// the usage notes kept as "*" lines inside a formula and the parameter
// line the parameter window rewrites. The widgets in chart/ only call these.
//
// A text is a list of lines separated by "\n" ("\r\n" is read as well);
// results use "\n". Keys and names are compared ignoring ASCII case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

// What the header lines of a formula say, as the editor's boxes show it.
// A header's value is the text of its statement: after the "=", up to the
// first ";" outside a text literal, trimmed. drawk when the value of
// "DRAWK:" contains "TRUE" (upper-cased); name and title the upper-cased
// values of "TECHNAME:" and "TECHTITLE:" (empty when the line is missing).
struct FormulaHeader {
  bool drawk = false;
  std::string name;
  std::string title;
};

// The value of the first line whose key (everything before its first "=",
// trimmed) equals key: the rest of that line after the "=". None when no
// line has that key.
std::optional<std::string> HeaderValue(std::string_view text, std::string_view key);
FormulaHeader ReadHeader(std::string_view text);

// The editor's boxes written back into the text: the statement
// "TECHNAME:=" + upper(name) + ";" (resp. "TECHTITLE:=", "DRAWK:=TRUE;" /
// "DRAWK:=FALSE;") replaces the statement of the first line of that key
// (the rest of that line is kept) or is appended as a new last line. The
// text comes back unchanged (byte for byte) when the line already says so,
// ignoring case; a missing name or title line says the same as an empty
// box. A ";" or line break typed into a box is left out of the line, as it
// would end the statement early.
std::string SyncNameLine(std::string_view text, std::string_view name);
std::string SyncTitleLine(std::string_view text, std::string_view title);
std::string SyncDrawkLine(std::string_view text, bool drawk);

// "转换" on every line: "BIAO(A,B|C&D)X" -> "AB or C and DX;" — the part up
// to the first ")" loses "BIAO(", ")" and ",", "|" becomes " or ", "&"
// becomes " and "; then every non-empty line not ending in ";" gets one.
std::string ConvertOutput(std::string_view text);

// The parameter helper's line: upper(name + ":=INPUT(" + min + "," + max +
// "," + def + "," + def + ");").
std::string InputLine(std::string_view name, int min, int max, int def);
// text with line inserted as its first line.
std::string InsertFirstLine(std::string_view text, std::string_view line);

// "插入颜色": ",COLOR" + the colour as six hex digits in the order the
// formula language reads them, BBGGRR (blue first), so that the chart
// draws the colour that was chosen: pure red is ",COLOR0000FF".
std::string ColourText(uint8_t red, uint8_t green, uint8_t blue);

// The usage notes of a formula: every line whose trimmed text starts with
// "*" and has at least two characters, trimmed, without the "*", one a line.
std::string UsageNotes(std::string_view programText);
// The formula with its notes replaced: the old note lines removed, the
// other lines kept in order, then "*" + each non-empty trimmed line of
// notes appended at the end. When notes are appended after a last
// statement without its ";", the ";" is added (a note would otherwise
// become part of that statement).
std::string WithUsageNotes(std::string_view programText, std::string_view notes);

// The parameter window's rewrite: in the first line whose trimmed text
// starts with upper(name) + ":=" (case ignored; "N:=" never matches a line
// of N2), the statement becomes upper(name) + ":=INPUT(min,max,def,value);".
// A fifth INPUT argument (the parameter's description) and any statements
// after it on that line are kept. The text comes back unchanged when no
// line starts so.
std::string ReplaceParamLine(std::string_view programText, std::string_view name, int min, int max, int def,
                             int value);

// The status text "%d行,%d列" of a caret at line and column (from 1).
std::string CaretText(int line, int column);

}  // namespace tessaly
