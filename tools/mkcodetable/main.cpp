// tessaly-mkcodetable CSV OUT_FILE: builds the code table (Winbase.dat) a
// new program folder gets, from the readable list of the sample
// instruments, with the same code as tessaly-cli codetable.
#include <cstdio>
#include <string>
#include <vector>

#include "session/codetablecsv.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tessaly-mkcodetable CSV OUT_FILE\n");
    return 2;
  }
  std::vector<std::string> notes;
  std::string error;
  const bool ok = tessaly::BuildCodeTable(argv[1], argv[2], &notes, &error);
  for (const std::string& n : notes) std::fprintf(stderr, "tessaly-mkcodetable: %s\n", n.c_str());
  if (!ok) {
    std::fprintf(stderr, "tessaly-mkcodetable: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
