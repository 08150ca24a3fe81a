// tessaly-cli test-formula: the formula editor's "测试公式" without the
// window. Standard output gets exactly the text of the editor's output
// area; when the test fails, standard error gets the text of its message
// box and the exit code is 1.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/programfolder.h"
#include "base/textcodec.h"
#include "formula/formulafile.h"
#include "formula/formulatest.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

constexpr const char* kUsage = "test-formula (--text T | --formula-file F) [--home DIR]";

int TestFormulaCommand(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"text", "formula-file", "home"})) return Fail(o.error());
  if (o.has("text") + o.has("formula-file") != 1) return Fail(std::string("usage: ") + kUsage);

  std::string text = o.get("text");
  if (o.has("formula-file")) {
    // A plain text file, as the editor's "从文件中读取" loads one.
    const std::string file = o.get("formula-file");
    std::string bytes, error;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Fail("--formula-file: cannot open " + file);
    if (!ReadWholeFile(file, &bytes, &error, kMaxFormulaFileBytes)) return Fail("--formula-file: " + error);
    text = DecodeAnsiFile(bytes);
  }

  const FormulaTestResult r = TestFormula(text, o.get("home"));
  std::fwrite(r.output.data(), 1, r.output.size(), stdout);
  std::fputc('\n', stdout);
  if (r.ok) return 0;
  std::fprintf(stderr, "%s\n", r.error.c_str());
  return 1;
}

Registrar reg("test-formula", std::string(kUsage) + "   the formula editor's test on its six sample bars",
              TestFormulaCommand);

}  // namespace
}  // namespace tessaly::cli
