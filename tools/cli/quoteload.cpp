#include "tools/cli/quoteload.h"

#include <climits>
#include <filesystem>

#include "base/cformat.h"

namespace tessaly::cli {

int LoadRevealed(const Options& o, Tstock* stock) {
  stock->fileName = o.get("file");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(stock->fileName, ec)) return Fail("文件：" + stock->fileName + "不存在");
  double upto = -1;
  if (o.has("upto") && (!ParseNumber(o.get("upto"), &upto) || upto < 0 || upto != static_cast<int32_t>(upto)))
    return Fail("--upto needs a row number (0-based)");
  stock->FQSMS = 0;
  stock->FQSCount = upto < 0 ? INT32_MAX : static_cast<int32_t>(upto);
  if (!stock->sjload()) return Fail(stock->loadError);
  if (upto > stock->fcount - 1)
    return Fail("--upto " + o.get("upto") + " is past the last row " + std::to_string(stock->fcount - 1));
  return 0;
}

}  // namespace tessaly::cli
