// Quote lines and whole quote files from arbitrary bytes: the parser and
// the loader must never crash, and a load must leave the cursor's
// invariants intact: rows are bars, no table entry names a row past the
// series, and a table never holds more entries than the bars revealed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "market/quoteline.h"
#include "market/showbars.h"
#include "market/tstock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Line by line, as the parser sees them.
  std::string_view rest = bytes;
  for (int row = 0; !rest.empty(); ++row) {
    bool ok;
    const tessaly::Price p = tessaly::TakeBar(&rest, row, &ok);
    if (!ok && (p.Srq != 0 || p.Ssj != 0 || p.Sps != 0)) std::abort();
  }

  // The whole file through the loader, then a few cursor moves.
  static const std::string path = [] {
    char name[] = "/tmp/tessaly-fuzz-quoteXXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  tessaly::Tstock s;
  s.fileName = path;
  s.FQSCount = size % 7;
  s.FQSMS = size % 2;
  s.randomRow = [](int32_t hi) { return hi / 2; };
  if (!s.sjload()) return 0;
  if (s.fcount != static_cast<int32_t>(s.Fp.size())) std::abort();
  if (s.fcount > 0 && !(0 <= s.startrow && s.startrow <= s.nIndex && s.nIndex < s.fcount)) std::abort();
  for (int i = 0; i < tessaly::kPeriodTableCount; ++i) {
    const tessaly::BarTable& t = s.DMP[static_cast<size_t>(i)].value;
    if (t.size() > static_cast<size_t>(s.ShowCount())) std::abort();
    for (size_t e = 0; e < t.size(); ++e)
      if (t.entry(e).first < s.startrow || t.entry(e).last > s.nIndex) std::abort();
  }
  s.NextStep(tessaly::TWeekStyle::wsMin5);
  s.Next();
  s.Pri();
  s.NextStep(tessaly::TWeekStyle::wsWeek);
  tessaly::ShownBars shown;
  tessaly::ShowBars(s, tessaly::TWeekStyle::wsDay, 0, &shown);
  s.GetInfBydate(20240614);
  return 0;
}
