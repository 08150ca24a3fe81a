// User-line files (set\N.DGS) from arbitrary bytes. The reader must never
// crash or allocate for a count the bytes do not hold, must agree with the
// reader of a file on disk, and everything it accepts is canonical: each
// record's texts fit their fields, its prices are finite, and it encodes
// to bytes that decode to the same record.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chart/xxline.h"

using tessaly::XXLine;

namespace {

void CheckRecord(const XXLine& l) {
  if (tessaly::ClampAnsi(l.fcode, tessaly::kCodeChars) != l.fcode) std::abort();
  if (tessaly::ClampAnsi(l.FName, tessaly::kNameChars) != l.FName) std::abort();
  if (tessaly::ClampAnsi(l.FString, tessaly::kStringChars) != l.FString) std::abort();
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(l.FYY[k]) || !std::isfinite(l.oldfyy[k])) std::abort();
  }
  XXLine again;
  if (!tessaly::DecodeXXLine(tessaly::EncodeXXLine(l), &again) || !(again == l)) std::abort();
}

const std::string& ScratchFile() {
  static const std::string path = [] {
    char name[] = "/tmp/tessaly-fuzz-dgsXXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // One record on its own.
  if (size >= tessaly::kXXLineSize) {
    XXLine l;
    if (tessaly::DecodeXXLine({data, tessaly::kXXLineSize}, &l)) CheckRecord(l);
  }

  // The whole file, from memory and from disk.
  std::vector<std::unique_ptr<XXLine>> lines;
  const bool ok = tessaly::DecodeUserLineFile(bytes, &lines);
  if (!ok && !lines.empty()) std::abort();
  for (const auto& l : lines) CheckRecord(*l);
  if (ok && tessaly::EncodeUserLineFile(lines).size() != 4 + lines.size() * tessaly::kXXLineSize) std::abort();

  if (FILE* f = std::fopen(ScratchFile().c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::vector<std::unique_ptr<XXLine>> read;
    const bool readOk = tessaly::ReadUserLineFile(ScratchFile(), &read);
    if (readOk != ok || read.size() != lines.size()) std::abort();
    for (size_t i = 0; i < read.size(); ++i) {
      if (!(*read[i] == *lines[i])) std::abort();
    }
  }
  return 0;
}
