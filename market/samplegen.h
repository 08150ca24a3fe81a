#pragma once
// Deterministic generator of realistic quote files in the export format
// (GB18030, CR LF, the exporter's footer line), for benchmarks, large-file
// tests and demonstrations. The same options always give the same bytes.
//
// Daily files: trading days only (weekdays less the fixed new-year, spring
// and national holidays), prices with two decimals moving within the 10 %
// daily limit, volumes in whole lots of 100 shares and amounts that fit
// the prices. Minute files: 240 bars a day, 09:31-11:30 and 13:01-15:00.
#include <cstdint>
#include <filesystem>
#include <string>

namespace tessaly {

struct QuoteGenOptions {
  std::string code = "600000";
  bool minute = false;
  int32_t startDate = 20100104;  // first calendar day considered
  int32_t days = 250;            // trading days to write
  uint64_t seed = 1;
  double startPrice = 10.0;
};

std::string GenerateQuoteText(const QuoteGenOptions& options);
bool WriteQuoteFile(const std::filesystem::path& path, const QuoteGenOptions& options, std::string* error);

}  // namespace tessaly
