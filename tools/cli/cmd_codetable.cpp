// tessaly-cli codetable: makes the code table (Winbase.dat) from a readable
// list of instruments, so a user's own quote files get names in the code
// lookup.
#include <cstdio>

#include "session/codetablecsv.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

int CodeTable(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"from", "out"})) return Fail(o.error());
  if (o.get("from").empty() || o.get("out").empty()) return Fail("codetable needs --from CSV and --out FILE");
  std::vector<std::string> notes;
  std::string error;
  const bool ok = BuildCodeTable(o.get("from"), o.get("out"), &notes, &error);
  for (const std::string& n : notes) std::fprintf(stderr, "tessaly-cli: %s\n", n.c_str());
  if (!ok) return Fail(error);
  return 0;
}

Registrar reg("codetable",
              "codetable --from CSV --out FILE   write a code table (Winbase.dat) from code,name[,key[,market[,type]]] "
              "lines",
              CodeTable);

}  // namespace
}  // namespace tessaly::cli
