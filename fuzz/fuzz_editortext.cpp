// The formula editor's text operations take whatever the user typed or
// read from a file: header lines, notes, the parameter rewrite, "转换", the
// formula test with its error line, and the decoding of a formula file.
// Every operation must end with a text (or a report), never read outside
// its input; the error line, when there is one, must be a line of the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/base64.h"
#include "base/textcodec.h"
#include "formula/editortext.h"
#include "formula/formulatest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Formulas are a few thousand steps at most; the translator refuses more,
  // so longer inputs only slow the search down.
  if (size > 8192) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace tessaly;

  (void)ReadHeader(text);
  (void)SyncNameLine(text, "abc");
  (void)SyncTitleLine(text, text.substr(0, 16));
  (void)SyncDrawkLine(text, size % 2 == 0);
  (void)ConvertOutput(text);
  (void)WithUsageNotes(text, UsageNotes(text));
  (void)ReplaceParamLine(text, "N", 1, 100, 20, 21);
  (void)DecodeAnsiFile(Base64Decode(text));

  const FormulaTestResult r = TestFormula(text);
  if (r.errorLine >= 0) {
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (static_cast<size_t>(r.errorLine) >= lines) std::abort();
  }
  if (r.ok && !r.error.empty()) std::abort();
  return 0;
}
