// tessaly-cli init: prepares a program folder the way the program's first
// start does and lists the quote files it found.
#include <cstdio>

#include "base/firstrun.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "market/datafileindex.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

int Init(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"home"})) return Fail(o.error());
  // An empty folder name would quietly prepare the user's own folder.
  if (o.has("home") && o.get("home").empty()) return Fail("--home needs a folder");
  const auto home = ChooseProgramFolder(o.get("home"), {});
  std::string error;
  if (!InitProgramFolder(home, ShippedDataDir(), &error)) return Fail(error);
  StderrPrompter prompter;
  const DataFileIndex index = BuildDataFileIndex(home, &prompter);
  std::printf("program folder: %s\n", home.c_str());
  for (const auto& [path, code] : index.files) std::printf("  %s  %s\n", code.c_str(), path.c_str());
  return 0;
}

Registrar reg("init", "init [--home DIR]   prepare a program folder and list its quote files", Init);

}  // namespace
}  // namespace tessaly::cli
