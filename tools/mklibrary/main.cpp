// tessaly-mklibrary SOURCE_DIR OUT_FILE: builds the default formula library
// (Stock.Bin) from its readable source at build time. OUT_FILE is replaced
// only by a complete library: the build goes to a temporary file beside it
// and is renamed into place.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "formula/librarysource.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 3) {
    std::fprintf(stderr, "usage: tessaly-mklibrary SOURCE_DIR OUT_FILE\n");
    return 2;
  }
  const fs::path source = argv[1], out = argv[2];
  fs::path temp = out;
  temp += ".building";
  std::error_code ec;
  fs::create_directories(out.parent_path(), ec);
  // Our own leftover of an earlier, interrupted build.
  fs::remove(temp, ec);
  std::string error;
  if (!tessaly::BuildLibraryFromSource(source, temp, &error)) {
    std::fprintf(stderr, "tessaly-mklibrary: %s\n", error.c_str());
    fs::remove(temp, ec);
    return 1;
  }
  fs::rename(temp, out, ec);
  if (ec) {
    std::fprintf(stderr, "tessaly-mklibrary: cannot place %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
