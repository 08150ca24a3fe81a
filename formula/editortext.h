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

// What the header lines of a formula say, as the editor's boxes show it:
// drawk when the value of "DRAWK:" contains "TRUE" (upper-cased); name and
// title the upper-cased values of "TECHNAME:" and "TECHTITLE:" without a
// trailing ";" (empty when the line is missing).
struct FormulaHeader {
  bool drawk = false;
  std::string name;
  std::string title;
};

// The value of the first line whose key (everything before its first "=")
// equals key: the rest of that line after the "=". None when no line has
// that key.
std::optional<std::string> HeaderValue(std::string_view text, std::string_view key);
FormulaHeader ReadHeader(std::string_view text);

// The editor's boxes written back into the text: the line
// "TECHNAME:=" + upper(name) + ";" (resp. "TECHTITLE:=", "DRAWK:=TRUE;" /
// "DRAWK:=FALSE;") replaces the existing line of that key or is appended;
// the text comes back unchanged when the line already says so.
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

// "插入颜色": ",COLOR" + the colour as six hex digits, red first.
std::string ColourText(uint8_t red, uint8_t green, uint8_t blue);

// The usage notes of a formula: every line whose trimmed text starts with
// "*" and has at least two characters, trimmed, without the "*", one a line.
std::string UsageNotes(std::string_view programText);
// The formula with its notes replaced: the old note lines removed, the
// other lines kept in order, then "*" + each non-empty trimmed line of
// notes appended at the end.
std::string WithUsageNotes(std::string_view programText, std::string_view notes);

// The parameter window's rewrite: the first line starting with
// upper(name) + ":=" becomes upper(name + ":=input(" + "min,max,def,value" +
// ");"); the text comes back unchanged when no line starts so.
std::string ReplaceParamLine(std::string_view programText, std::string_view name, int min, int max, int def,
                             int value);

// Line and column (1-based) of a character offset, for the status text
// "%d行,%d列".
std::string CaretText(int line, int column);

}  // namespace tessaly
