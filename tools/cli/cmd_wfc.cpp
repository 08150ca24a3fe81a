// tessaly-cli wfc: formula files (.wfc) to and from plain text.
//   --encode TEXTFILE --out F.wfc   TEXTFILE read as UTF-8, else GB18030
//   --decode F.wfc                  prints the formula text as UTF-8
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/programfolder.h"
#include "base/textcodec.h"
#include "formula/formulafile.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

constexpr const char* kUsage = "wfc (--encode TEXTFILE --out F.wfc | --decode F.wfc)";

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

int Encode(const std::string& in, const std::string& out) {
  if (!IsFile(in)) return Fail(in + ": no such file");
  std::string bytes, error;
  // A formula file is read back with the same limit.
  if (!ReadWholeFile(in, &bytes, &error, kMaxFormulaFileBytes)) {
    return Fail(error.empty() ? in + ": cannot be read" : error);
  }
  // Through a temporary file and a rename: an existing .wfc is replaced
  // whole or not at all.
  if (!WriteWholeFileAtomic(out, EncodeFormulaFile(DecodeAnsiFile(bytes)), &error)) return Fail(error);
  return 0;
}

int Decode(const std::string& in) {
  std::string text;
  if (!IsFile(in)) return Fail("公式文件: " + in + " 不存在!");
  if (!ReadFormulaFile(in, &text)) {
    return Fail(in + " cannot be read or is larger than " + std::to_string(kMaxFormulaFileBytes >> 20) +
                " MiB: not a formula file");
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (text.empty() || text.back() != '\n') std::fputc('\n', stdout);
  return 0;
}

int Wfc(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"encode", "decode", "out"})) return Fail(o.error());
  if (o.has("encode") && o.has("out") && !o.has("decode")) return Encode(o.get("encode"), o.get("out"));
  if (o.has("decode") && !o.has("encode") && !o.has("out")) return Decode(o.get("decode"));
  return Fail(std::string("usage: ") + kUsage);
}

Registrar reg("wfc", std::string(kUsage) + "   formula files to and from text", Wfc);

}  // namespace
}  // namespace tessaly::cli
