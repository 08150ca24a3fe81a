// The chart configuration reader from arbitrary bytes: parsing and merging
// must never crash; a document the reader refuses is refused by the merge
// too (so a damaged file is never merged into); an accepted one reads back,
// after a control's entry was merged into it, with that entry exactly and
// with the entries of every other control unchanged.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chart/chartconfig.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SameEntry(const tessaly::ChartConfigEntry& a, const tessaly::ChartConfigEntry& b) {
  return a.zhouqi == b.zhouqi && a.periodKnown == b.periodKnown && a.programs == b.programs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessaly;
  if (size > kMaxChartConfigBytes) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString mine = QStringLiteral("gp.main"), other = QStringLiteral("dzq");

  ChartConfigEntry before, otherBefore;
  std::string error;
  const bool valid = ParseChartConfig(bytes, mine, &before, &error);
  Check(ParseChartConfig(bytes, other, &otherBefore, &error) == valid);

  ChartConfigEntry entry;
  entry.zhouqi = static_cast<int>(size % 18);
  entry.programs[0] = "MA5:MA(CLOSE,5);";
  entry.programs[9] = std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 16));
  QByteArray merged;
  if (!MergeChartConfig(bytes, mine, entry, &merged, &error)) {
    Check(!valid && !bytes.isEmpty());
    return 0;
  }
  ChartConfigEntry after, otherAfter;
  Check(ParseChartConfig(merged, mine, &after, &error));
  // Texts travel as UTF-16 inside Qt: bytes that are not UTF-8 come back
  // replaced, so the comparison uses what a text round trip gives.
  ChartConfigEntry expected = entry;
  expected.programs[9] = QString::fromStdString(entry.programs[9]).toStdString();
  Check(SameEntry(after, expected));
  if (valid) {
    Check(ParseChartConfig(merged, other, &otherAfter, &error));
    // The other control sits beside this one ("dzq" is no step of
    // "gs.gp.main"), so its entry is kept as it was.
    Check(SameEntry(otherAfter, otherBefore));
  }
  return 0;
}
