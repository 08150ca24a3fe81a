#include "tools/cli/quoteload.h"

#include <climits>
#include <filesystem>

namespace tessaly::cli {

int LoadRevealed(Options& o, Tstock* stock) {
  // The row is checked before the file is read: a load can take seconds.
  int64_t upto = 0;
  if (!o.integer("upto", INT32_MAX, 0, INT32_MAX, &upto)) return Fail(o.error());
  stock->fileName = o.get("file");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(stock->fileName, ec)) return Fail("文件：" + stock->fileName + "不存在");
  stock->FQSMS = 0;
  stock->FQSCount = static_cast<int32_t>(upto);
  if (!stock->sjload()) return Fail(stock->loadError);
  if (o.has("upto") && upto > stock->fcount - 1)
    return Fail("--upto " + o.get("upto") + " is past the last row " + std::to_string(stock->fcount - 1));
  return 0;
}

}  // namespace tessaly::cli
