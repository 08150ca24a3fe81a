// tessaly-cli translate: the step program a formula translates into, one
// step per line exactly as the translator keeps it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formula/formulafile.h"
#include "formula/funcstr.h"
#include "formula/tgs.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

// Prints the step program a formula translates into, one step per line, taken from exactly one
// source: inline text, a named catalogue entry or a formula file. A file is checked for size, read
// and compiled with TGS::Compile, while text and catalogue entries go through TGS::Translate. On
// failure the translator's FErrorString goes to standard error and the exit code is 1; option
// errors exit with 2 through Fail.
int Translate(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"text", "formula-file", "catalog"})) return Fail(o.error());
  int sources = o.has("text") + o.has("formula-file") + o.has("catalog");
  if (sources != 1) return Fail("usage: translate (--text T | --formula-file F | --catalog NAME)");

  TGS gs;
  std::vector<std::string> steps;
  bool ok = false;
  if (o.has("formula-file")) {
    std::string file = o.get("formula-file"), text;
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(file, ec);
    // The size is asked only of a regular file; an error from either call leaves ec set and is
    // reported as a missing file.
    const uintmax_t size = regular ? std::filesystem::file_size(file, ec) : 0;
    if (!regular || ec) return Fail("公式文件: " + file + " 不存在!");
    if (size > kMaxFormulaFileBytes) {
      // Shifting by 20 gives the limit in whole MiB for the message.
      return Fail("--formula-file " + file + " is larger than " + std::to_string(kMaxFormulaFileBytes >> 20) +
                  " MiB: not a formula file");
    }
    if (!ReadFormulaFile(file, &text)) return Fail("公式文件: " + file + " 不存在!");
    ok = gs.Compile(FormulaFileSource(text), &steps);
  } else {
    std::string text = o.get("text");
    // Only one source is allowed, so with --catalog the text starts empty and is replaced by the
    // catalogue's entry.
    if (o.has("catalog")) {
      const std::string* found = CatalogueText(o.get("catalog"));
      if (found == nullptr) return Fail("不存在函数:" + o.get("catalog") + " !");
      text = *found;
    }
    ok = gs.Translate(text, &steps);
  }
  if (!ok) {
    std::fprintf(stderr, "%s\n", gs.FErrorString.c_str());
    return 1;
  }
  for (const std::string& step : steps) std::printf("%s\n", step.c_str());
  return 0;
}

Registrar reg("translate", "translate (--text T | --formula-file F | --catalog NAME)   translated step program",
              Translate);

}  // namespace
}  // namespace tessaly::cli
