/*
 * Builds a quote text in the export layout from a seeded random walk. GenerateQuoteText derives a
 * seed from the options, walks calendar days from the start date, skips weekends and fixed
 * holidays, and for each trading day writes one daily line or 240 minute lines through Writer,
 * then appends the encoded footer. Rng and Writer are created fresh on each call, so the text
 * depends on the options alone. Drift, volatility and the previous close carry from one day to the
 * next. WriteQuoteFile builds the whole text in memory, then writes it in one go.
 */
#include "market/samplegen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "base/datetime.h"
#include "base/textcodec.h"

namespace tessaly {
namespace {

// splitmix64: a tiny generator whose output is fixed by its definition, so
// the files are identical on every platform and library version.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // The top 53 bits scaled by 2^-53 give a value in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double normal() {
    // Box–Muller transform; the tiny offset keeps log away from zero when uniform returns 0.
    const double u1 = uniform() + 1e-12, u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  uint64_t s_;
};

uint64_t SeedOf(const QuoteGenOptions& o) {
  uint64_t h = 1469598103934665603ULL ^ o.seed;
  // Each byte of the code is xored in and multiplied, so different codes give different series
  // from one seed; the minute flag then xors in a constant so daily and minute series of one code
  // differ.
  for (unsigned char c : o.code) h = (h ^ c) * 1099511628211ULL;
  return h ^ (o.minute ? 0x5bd1e995ULL : 0);
}

// Fixed month and day ranges, the same every year.
bool IsHoliday(const CivilDate& d) {
  if (d.month == 1 && d.day <= 3) return true;
  if (d.month == 10 && d.day <= 7) return true;
  if (d.month == 2 && d.day >= 10 && d.day <= 16) return true;  // spring festival week
  if (d.month == 5 && d.day <= 3) return true;
  return false;
}

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

class Writer {
 public:
  void fixed2(double v) { num(v, 2); }
  void integer(int64_t v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
  }
  void num(double v, int decimals) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    out.append(buf, r.ptr);
  }
  void ch(char c) { out.push_back(c); }
  void text(const char* s) { out.append(s); }
  std::string out;
};

// Expects 0 <= hhmm <= 9999 and zero-pads to four digits: 931 becomes "0931".
void Stamp4(Writer& w, int hhmm) {
  char buf[5] = {static_cast<char>('0' + hhmm / 1000), static_cast<char>('0' + hhmm / 100 % 10),
                 static_cast<char>('0' + hhmm / 10 % 10), static_cast<char>('0' + hhmm % 10), 0};
  w.text(buf);
}

}  // namespace

std::string GenerateQuoteText(const QuoteGenOptions& o) {
  Rng rng(SeedOf(o));
  Writer w;
  // Rough size guess: about 54 bytes per minute line times 240, or 56 per daily line, plus room
  // for the footer.
  w.out.reserve(static_cast<size_t>(o.days) * (o.minute ? 240 * 54 : 56) + 64);

  CivilDate start = SplitDateNumber(o.startDate);
  // An unreadable or impossible start date falls back to 2010-01-04.
  if (!IsValidDate(start.year, start.month, start.day)) start = CivilDate{2010, 1, 4};
  int64_t serial = SerialDay(start.year, start.month, start.day);
  // Start prices at or below 0.05 fall back to 10.0.
  double prevClose = Round2(o.startPrice > 0.05 ? o.startPrice : 10.0);
  // A slowly changing trend and volatility give the series some character.
  double drift = 0, vol = 0.018;

  // serial advances on every pass, written only on trading days; days <= 0 gives just the footer.
  for (int written = 0; written < o.days; ++serial) {
    const CivilDate d = CivilFromSerial(serial);
    if (IsoWeekday(serial) >= 6 || IsHoliday(d)) continue;
    ++written;
    const int32_t ymd = d.year * 10000 + d.month * 100 + d.day;

    // Drift decays toward zero with small random kicks.
    drift = 0.97 * drift + 0.0008 * rng.normal();
    // Volatility follows a random walk in log space, kept between 0.6 % and 5 %.
    vol = std::clamp(vol * std::exp(0.1 * rng.normal()), 0.006, 0.05);
    // With a previous close of 10.00 the limits are 11.00 and 9.00; every price passes through
    // limit, which also floors it at 0.01.
    const double upLimit = Round2(prevClose * 1.1), downLimit = Round2(prevClose * 0.9);
    const auto limit = [&](double p) { return std::clamp(Round2(p), std::max(downLimit, 0.01), upLimit); };
    // About 2e7 in traded value per day: at a price of 10, 2e6 shares.
    const double baseVolume = 2.0e7 / std::max(prevClose, 1.0);

    if (!o.minute) {
      const double open = limit(prevClose * (1 + 0.3 * vol * rng.normal()));
      const double close = limit(prevClose * (1 + drift + vol * rng.normal()));
      const double high = limit(std::max(open, close) * (1 + std::fabs(0.5 * vol * rng.normal())));
      const double low = limit(std::min(open, close) * (1 - std::fabs(0.5 * vol * rng.normal())));
      // At a price of 10: 20000 lots times 0.5 to 2, plus one, so at least one lot.
      const int64_t lots = 1 + static_cast<int64_t>(baseVolume / 100 * (0.5 + rng.uniform() * 1.5));
      const double volume = static_cast<double>(lots * 100);
      // Amount is volume times the mean of the four prices, rounded to a whole number.
      const double amount = std::round(volume * (open + high + low + close) / 4.0);
      w.integer(ymd);
      for (double v : {open, high, low, close}) w.ch(','), w.fixed2(v);
      w.ch(','), w.integer(static_cast<int64_t>(volume));
      w.ch(','), w.integer(static_cast<int64_t>(amount));
      w.text("\r\n");
      prevClose = close;
      continue;
    }

    // The first minute opens with a small gap from the previous close.
    double last = limit(prevClose * (1 + 0.3 * vol * rng.normal()));
    const double minuteVol = vol / std::sqrt(240.0);
    for (int i = 0; i < 240; ++i) {
      // i = 0 gives 571 (09:31), i = 119 gives 690 (11:30), i = 120 gives 781 (13:01), i = 239
      // gives 900 (15:00).
      const int minutes = i < 120 ? 9 * 60 + 31 + i : 13 * 60 + 1 + (i - 120);
      const int hhmm = minutes / 60 * 100 + minutes % 60;
      const double open = last;
      const double close = limit(open * (1 + drift / 240 + minuteVol * rng.normal()));
      const double high = limit(std::max(open, close) * (1 + std::fabs(0.4 * minuteVol * rng.normal())));
      const double low = limit(std::min(open, close) * (1 - std::fabs(0.4 * minuteVol * rng.normal())));
      // Trading is heaviest at the open and the close of the day.
      const double shape = 0.6 + 1.2 * std::exp(-i / 20.0) + 0.6 * std::exp(-(239 - i) / 15.0);
      // Unlike daily bars there is no extra lot, so a quiet minute can have zero volume.
      const int64_t lots = static_cast<int64_t>(baseVolume / 240 / 100 * shape * (0.3 + rng.uniform()));
      const double volume = static_cast<double>(lots * 100);
      const double amount = std::round(volume * (open + high + low + close) / 4.0);
      w.integer(ymd), w.ch(','), Stamp4(w, hhmm);
      for (double v : {open, high, low, close}) w.ch(','), w.fixed2(v);
      w.ch(','), w.integer(static_cast<int64_t>(volume));
      w.ch(','), w.integer(static_cast<int64_t>(amount));
      w.text("\r\n");
      last = close;
    }
    // The last minute's close becomes the next day's reference for the limits.
    prevClose = last;
  }
  // The footer text is stored as UTF-8 and converted to the file's encoding.
  w.out += Utf8ToGb18030("数据来源:通达信");
  w.out += "\r\n";
  return std::move(w.out);
}

bool WriteQuoteFile(const std::filesystem::path& path, const QuoteGenOptions& options, std::string* error) {
  std::error_code ec;
  // A failure here is kept in ec and not reported; it shows up when the file is opened below.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::string text = GenerateQuoteText(options);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Fails when the file cannot be opened or the write does not complete; error may be null.
  if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size()))) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace tessaly
