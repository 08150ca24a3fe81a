// tessaly-cli bars: the period table of a quote file after folding rows
// 0..ROW, as CSV. It runs the same load and fold as a training run started
// sequentially with ROW bars revealed.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/cformat.h"
#include "base/prompter.h"
#include "market/tstock.h"
#include "market/weekstyle.h"
#include "tools/cli/command.h"
#include "tools/cli/quoteload.h"

namespace tessaly::cli {
namespace {

void PrintNumber(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::fwrite(buf, 1, static_cast<size_t>(r.ptr - buf), stdout);
}

int Bars(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"file", "period", "upto"})) return Fail(o.error());
  if (!o.has("file") || !o.has("period")) return Fail("usage: bars --file F --period P [--upto ROW]");
  const auto period = ParseWeekStyle(o.get("period"));
  if (!period) return Fail("unknown period '" + o.get("period") + "' (use 0..17, a name such as wsWeek, or a text such as 周线)");

  Tstock stock;
  StderrPrompter prompter;
  stock.prompter = &prompter;
  const auto* table = stock.table(*period);
  if (!table) return Fail(std::string("no period table for ") + WeekStyleText(*period) + " (tables exist for 1分钟 .. 月线)");

  if (int rc = LoadRevealed(o, &stock)) return rc;

  std::printf("date,time,open,high,low,close,vol,amount\n");
  for (const Price& p : table->value) {
    std::printf("%d,%d", p.Srq, p.Ssj);
    for (double v : {p.Spk, p.Spg, p.Spd, p.Sps, p.Scjl, p.Scje}) {
      std::fputc(',', stdout);
      PrintNumber(v);
    }
    std::fputc('\n', stdout);
  }
  return 0;
}

Registrar reg("bars", "bars --file F --period P [--upto ROW]   period table of a quote file as CSV", Bars);

}  // namespace
}  // namespace tessaly::cli
