#pragma once
// The quote text format: one bar per line, comma-separated fields, spaces
// at the start of a field skipped. 7 fields: date,open,high,low,close,vol,
// amount (daily; time 1500); 8 fields: date,time,open,...; 9: as 8, the
// ninth ignored. Any other count is a bad line.
//
// Lines are split at CR LF, LF or a lone CR. Blank lines carry no bar (a
// file converted to CR LF twice ends its lines with CR CR LF: the empty
// "line" between the CRs is no bar either). The exporter's source note on
// the very last line (it contains "通达信") is not a bar.
#include <cstddef>
#include <string_view>
#include <vector>

#include "market/price.h"

namespace tessaly {

// Parses one line; `ok` (optional) is false for a bad line, which yields a
// bar with date and time 0 and all numbers 0.
Price ParseBarLine(std::string_view line, int row, bool* ok = nullptr);
// The loader's form: parses the line at the front of *text and takes it,
// with its line break, off the text.
Price TakeBar(std::string_view* text, int row, bool* ok = nullptr);
// The same, for the loader's buffer: the text is followed by a zero byte
// and at least seven more readable bytes, which lets plain lines be read in
// one tight pass and digits a word at a time.
Price TakeBarTerminated(std::string_view* text, int row, bool* ok = nullptr);

// Takes the next line off the front of *text (the line break dropped). A
// final line break does not start another line, so an empty text has none.
std::string_view TakeLine(std::string_view* text);
// All lines of a text, by TakeLine.
void SplitLines(std::string_view text, std::vector<std::string_view>* lines);

// True for a line with nothing but spaces and tabs (or nothing at all):
// it carries no bar.
bool IsBlankLine(std::string_view line);

// True when the line holds the exporter's footer. The line's encoding is
// judged on its own (valid UTF-8, else GB18030): one stray byte elsewhere
// in the file says nothing about the note.
bool IsFooterLine(std::string_view line);

}  // namespace tessaly
