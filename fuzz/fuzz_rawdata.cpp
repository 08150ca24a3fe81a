// The chart's raw-data reader from arbitrary bytes: it must never crash or
// allocate past what the bytes hold, and what it accepts must fit a window's
// store — at most kMaxRawDataSeries series of at most kRawDataSeriesCapacity
// values, every value finite or the empty value, names lower case and
// unique — and must survive a write and a second read unchanged.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "base/emptyvalue.h"
#include "base/textcodec.h"
#include "chart/rawdatafile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessaly;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RawData read;
  std::string error;
  if (!DecodeRawData(bytes, &read, &error)) {
    Check(!error.empty());
    return 0;
  }
  Check(read.series.size() <= static_cast<size_t>(kMaxRawDataSeries));
  std::set<std::string> names;
  for (const RawDataSeries& s : read.series) {
    Check(s.values.size() <= static_cast<size_t>(kRawDataSeriesCapacity));
    Check(s.name == AsciiLower(s.name));
    Check(names.insert(s.name).second);
    for (double v : s.values) Check(std::isfinite(v));
  }
  Check(std::isfinite(read.prevClose));

  RawData again;
  Check(DecodeRawData(EncodeRawData(read), &again, &error));
  Check(again.text == read.text);
  Check(again.series.size() == read.series.size());
  for (size_t i = 0; i < read.series.size(); ++i) {
    Check(again.series[i].name == read.series[i].name);
    Check(SameValues(again.series[i].values, read.series[i].values));
  }
  Check(again.hasPrevClose == read.hasPrevClose && again.prevClose == read.prevClose);
  return 0;
}
