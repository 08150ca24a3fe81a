// tessaly-cli load: loads a quote file the way a fresh training run does,
// revealing COUNT rows (all by default), and reports the time it took,
// the table sizes and the process's peak memory against the load's bound
// (exit 1 when it was passed). For checking load speed and memory on large
// files.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "base/prompter.h"
#include "market/tstock.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

int Load(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"file", "count"})) return Fail(o.error());
  if (!o.has("file")) return Fail("usage: load --file F [--count N]");
  // Rows revealed beyond the first; all of them by default.
  int64_t count = 0;
  if (!o.integer("count", INT32_MAX, 0, INT32_MAX, &count)) return Fail(o.error());
  std::error_code ec;
  const auto size = std::filesystem::file_size(o.get("file"), ec);
  if (ec) return Fail("文件：" + o.get("file") + "不存在");

  Tstock stock;
  StderrPrompter prompter;
  stock.prompter = &prompter;
  stock.fileName = o.get("file");
  stock.FQSCount = static_cast<int32_t>(count);
  const auto t0 = std::chrono::steady_clock::now();
  if (!stock.sjload()) return Fail(stock.loadError);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  const double peakMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
  const double fileMb = static_cast<double>(size) / (1024.0 * 1024.0);
  std::printf("file %.1f MB, %d bars, rows %d..%d revealed\n", fileMb, stock.fcount, stock.startrow, stock.lastrow());
  std::printf("load and fold: %.1f ms (%.1f MB/s)\n", ms, fileMb / (ms / 1000.0));
  for (int i = 0; i < kPeriodTableCount; ++i)
    std::printf("  %-8s %zu\n", WeekStyleText(static_cast<TWeekStyle>(i)), stock.DMP[static_cast<size_t>(i)].value.size());
  // Two bounds: 3 x the file holds for exported one-minute files; the cost of
  // bars that each open a new period in every table holds for any file. The
  // report says which of them the load kept, and a load beyond both fails.
  const double exportMb = kLoadBoundSlackMb + kLoadBoundFileFactor * fileMb;
  const double anyMb =
      kLoadBoundSlackMb + static_cast<double>(kMostBytesPerBar) * stock.fcount / (1024.0 * 1024.0);
  std::printf("peak memory: %.1f MB (%s 3 x file + 50 MB = %.1f MB", peakMb, peakMb <= exportMb ? "within" : "above",
              exportMb);
  if (peakMb > exportMb)
    std::printf(", %s 50 MB + %zu bytes a bar = %.1f MB", peakMb <= anyMb ? "within" : "above", kMostBytesPerBar, anyMb);
  std::printf(")\n");
  if (peakMb > exportMb && peakMb > anyMb) {
    std::fprintf(stderr, "tessaly-cli: the load took more memory than its bound\n");
    return 1;
  }
  return 0;
}

Registrar reg("load", "load --file F [--count N]   load a quote file, report time, tables and peak memory", Load);

}  // namespace
}  // namespace tessaly::cli
