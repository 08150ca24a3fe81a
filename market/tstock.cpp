// Loading, folding and queries of Tstock; the stepping operations are in
// replaycursor.cpp.
#include "market/tstock.h"

#include <cassert>
#include <cmath>
#include <random>

#include "base/datetime.h"
#include "base/emptyvalue.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "market/periodkey.h"
#include "market/quoteline.h"

namespace tessaly {
namespace {

constexpr int64_t kProgressEvery = 1 << 16;
// Tables up to wsMin480 and the day/week tables tell periods apart within
// 54 seconds; the month table (and anything longer) within two minutes.
constexpr double kShortTolerance = 0.000625;
constexpr double kLongTolerance = 1.0 / 720.0;

}  // namespace

Tstock::Tstock() {
  for (int i = 0; i < kPeriodTableCount; ++i) DMP[static_cast<size_t>(i)].nperiod = static_cast<TWeekStyle>(i);
  randomRow = [](int32_t hi) {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int32_t>(0, hi)(engine);
  };
}

void Tstock::reportBadLine(int row) {
  if (serrmessage) return;
  serrmessage = true;
  if (prompter) prompter->warning("数据格式不合法，请检查数据文件格式！当前行：" + std::to_string(row));
}

bool Tstock::readAndParse() {
  std::string bytes;
  if (!ReadWholeFile(fileName, &bytes, &loadError)) return false;
  loadError.clear();

  // Bars are ASCII in either encoding (no GB18030 trail byte is a digit
  // separator or a line end), so the lines are cut from the raw bytes and
  // only the last line is decoded for the footer test.
  std::string_view text(bytes);
  const bool utf8 = IsValidUtf8(text);
  if (utf8 && HasUtf8Bom(text)) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  SplitLines(text, &lines);
  if (!lines.empty() && IsFooterLine(lines.back(), utf8)) lines.pop_back();

  std::vector<Price>().swap(Fp);  // release the old series before the new one
  Fp.resize(lines.size());
  const int64_t total = static_cast<int64_t>(lines.size());
  for (int64_t row = 0; row < total; ++row) {
    bool ok;
    Fp[static_cast<size_t>(row)] = ParseBarLine(lines[static_cast<size_t>(row)], static_cast<int>(row), &ok);
    if (!ok) reportBadLine(static_cast<int>(row));
    if (onProgress && (row + 1) % kProgressEvery == 0) onProgress(row + 1, total);
  }
  fcount = static_cast<int32_t>(Fp.size());
  return true;
}

void Tstock::foldRange(int32_t from, int32_t to) {
  assert(from >= 0 && to < fcount);
  const int64_t total = to - from + 1;
  for (int32_t r = from; r <= to; ++r) {
    FoldBar(Fp[static_cast<size_t>(r)], r == from);
    if (onProgress && (r - from + 1) % kProgressEvery == 0) onProgress(r - from + 1, total);
  }
}

bool Tstock::loaddata() {
  if (!readAndParse()) return false;
  if (0 <= startrow && startrow <= Flastrow && Flastrow <= fcount - 1) {
    foldRange(startrow, Flastrow);
    nIndex = Flastrow;
  }
  return true;
}

bool Tstock::sjload() {
  ClearPeriodTables();
  if (!readAndParse()) return false;
  if (FQSMS == 1)
    startrow = fcount <= 1 ? 0 : randomRow(fcount - 2);
  else
    startrow = 0;
  if (FQSCount >= 0) {
    const int64_t want = static_cast<int64_t>(startrow) + FQSCount;
    Setlastrow(want < fcount - 1 ? static_cast<int32_t>(want) : fcount - 1);
  }
  if (0 <= startrow && startrow <= Flastrow && Flastrow <= fcount - 1) foldRange(startrow, Flastrow);
  nIndex = Flastrow;
  return true;
}

void Tstock::ClearPeriodTables() {
  for (auto& t : DMP) std::deque<Price>().swap(t.value);
  hasStamp_.fill(false);
}

void Tstock::FoldBar(const Price& bar, bool clearFirst) {
  if (clearFirst) ClearPeriodTables();
  const BarClock clock = MakeBarClock(bar.Ssj, bar.Srq);
  for (size_t i = 0; i < DMP.size(); ++i) {
    NperdPrice& t = DMP[i];
    const std::optional<double> k = PeriodKeyOf(t.nperiod, clock);
    const double tol = Ord(t.nperiod) < Ord(TWeekStyle::wsMonth) ? kShortTolerance : kLongTolerance;
    // A bar without a key, or following an entry without one, opens an
    // entry of its own: it can never be merged into an unrelated period.
    if (!t.value.empty() && k && hasStamp_[i] && std::fabs(*k - lastStamp_[i]) < tol) {
      Price& last = t.value.back();
      if (bar.Spg > last.Spg) last.Spg = bar.Spg;
      if (bar.Spd < last.Spd) last.Spd = bar.Spd;
      last.Sps = bar.Sps;
      last.Scjl += bar.Scjl;
      last.Scje += bar.Scje;
      continue;
    }
    Price entry = bar;
    hasStamp_[i] = false;
    if (k) {
      // The entry is stamped with its period key, so minute periods carry
      // the end of their interval and a week its Friday.
      entry.Srq = DateNumberOf(*k);
      entry.Ssj = TimeNumberOf(*k);
      if (auto stamp = DateTimeFromNumbers(entry.Srq, entry.Ssj)) {
        lastStamp_[i] = *stamp;
        hasStamp_[i] = true;
      }
    }
    t.value.push_back(entry);
  }
}

bool Tstock::GetCurValue(Price* out) const {
  if (nIndex < 0 || nIndex >= static_cast<int32_t>(Fp.size())) return false;
  *out = Fp[static_cast<size_t>(nIndex)];
  return true;
}

double Tstock::GetPreClose() const {
  const auto& day = DMP[static_cast<size_t>(Ord(TWeekStyle::wsDay))].value;
  if (day.size() > 1) return day[day.size() - 2].Sps;
  return kEmptyValue;
}

bool Tstock::GetInfBydate(double ndate) {
  pfinddate = false;
  int32_t a = 0, b = fcount - 1;
  if (b < a) return false;
  const auto date = [this](int32_t r) { return static_cast<double>(Fp[static_cast<size_t>(r)].Srq); };
  if (date(0) > ndate || ndate > date(b)) return false;
  while (a <= b) {
    const int32_t m = a + (b - a) / 2;
    const double d = date(m);
    if (d == ndate) {
      sdateLine = m;
      pfinddate = true;
      return true;
    }
    if (ndate < d)
      b = m - 1;
    else
      a = m + 1;
  }
  return false;
}

int32_t Tstock::GetShowCount() const { return Flastrow < startrow ? 0 : Flastrow - startrow + 1; }

const NperdPrice* Tstock::table(TWeekStyle w) const {
  const int i = Ord(w);
  if (i < 0 || i >= kPeriodTableCount) return nullptr;
  return &DMP[static_cast<size_t>(i)];
}

}  // namespace tessaly
