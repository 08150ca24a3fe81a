// tessaly-cli library: the formula library of a program folder (Stock.Bin),
// through the operations the library panel uses.
//
//   list                 the categories the panel shows, each formula's
//                        caption under its category indented by two blanks
//   show NAME            the formula's text
//   save --category C --name N [--description D] (--text T | --formula-file F)
//   delete NAME
//
// Exit codes: 0 done; 1 the library is missing or failed, or NAME is not
// in it; 2 a usage error.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/programfolder.h"
#include "formula/formulafile.h"
#include "formula/library.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

constexpr const char* kUsage =
    "library [--home DIR] (list | show NAME | save --category C --name N [--description D] "
    "(--text T | --formula-file F) | delete NAME)";

const std::vector<std::string> kValued = {"home", "category", "name", "description", "text", "formula-file"};

// Splits the words into the operation and its NAME, and the options. A
// word after a valued option is its value, whatever it looks like.
void SplitArgs(const std::vector<std::string>& args, std::vector<std::string>* words,
               std::vector<std::string>* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      words->push_back(a);
      continue;
    }
    options->push_back(a);
    bool valued = false;
    for (const auto& v : kValued) valued |= a == "--" + v;
    if (valued && i + 1 < args.size()) options->push_back(args[++i]);
  }
}

int LibraryFailure(const std::string& message) {
  std::fprintf(stderr, "tessaly-cli: %s\n", message.c_str());
  return 1;
}

int List(FormulaLibrary& library) {
  std::vector<LibraryCategory> tree;
  if (!library.LoadTree(&tree)) return LibraryFailure(library.error());
  for (const LibraryCategory& category : tree) {
    std::printf("%s\n", category.name.c_str());
    for (const LibraryFormula& f : category.formulas)
      std::printf("  %s\n", FormulaCaption(f.name, f.description).c_str());
  }
  return 0;
}

int Show(FormulaLibrary& library, const std::string& name) {
  LibraryFormula row;
  bool found = false;
  if (!library.Find(name, &row, &found)) return LibraryFailure(library.error());
  if (!found) return LibraryFailure("no formula " + name + " in " + library.file().string());
  std::fwrite(row.text.data(), 1, row.text.size(), stdout);
  if (row.text.empty() || row.text.back() != '\n') std::fputc('\n', stdout);
  return 0;
}

int Save(FormulaLibrary& library, const Options& o) {
  if (!o.has("category") || !o.has("name") || o.has("text") + o.has("formula-file") != 1) {
    return Fail(std::string("usage: ") + kUsage);
  }
  std::string text = o.get("text");
  if (o.has("formula-file")) {
    const std::string file = o.get("formula-file");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Fail("公式文件: " + file + " 不存在!");
    if (!ReadFormulaFile(file, &text)) {
      return Fail("--formula-file " + file + " cannot be read or is larger than " +
                  std::to_string(kMaxFormulaFileBytes >> 20) + " MiB");
    }
  }
  if (!library.Save(o.get("category"), o.get("name"), o.get("description"), text)) {
    return LibraryFailure(library.error());
  }
  return 0;
}

int Delete(FormulaLibrary& library, const std::string& name) {
  bool deleted = false;
  if (!library.Delete(name, &deleted)) return LibraryFailure(library.error());
  if (!deleted) return LibraryFailure("no formula " + name + " in " + library.file().string());
  return 0;
}

int Library(const std::vector<std::string>& args) {
  std::vector<std::string> words, optionArgs;
  SplitArgs(args, &words, &optionArgs);
  Options o;
  if (!o.parse(optionArgs, kValued)) return Fail(o.error());
  if (o.has("home") && o.get("home").empty()) return Fail("--home needs a folder");
  const std::string op = words.empty() ? "" : words[0];
  const size_t wanted = op == "show" || op == "delete" ? 2 : 1;
  const bool known = op == "list" || op == "show" || op == "save" || op == "delete";
  if (!known || words.size() != wanted) return Fail(std::string("usage: ") + kUsage);
  // Only save reads the formula's options; elsewhere they would be ignored
  // in silence.
  if (op != "save") {
    for (const char* name : {"category", "name", "description", "text", "formula-file"}) {
      if (o.has(name)) return Fail("--" + std::string(name) + " belongs to save");
    }
  }

  const auto home = ChooseProgramFolder(o.get("home"), {});
  FormulaLibrary library(ResolvePath(home, kLibraryFileName));
  if (!library.exists()) {
    std::fprintf(stderr, "数据库丢失!\n");
    return 1;
  }
  if (op == "list") return List(library);
  if (op == "show") return Show(library, words[1]);
  if (op == "save") return Save(library, o);
  return Delete(library, words[1]);
}

Registrar reg("library", std::string(kUsage) + "   the formula library of the program folder", Library);

}  // namespace
}  // namespace tessaly::cli
