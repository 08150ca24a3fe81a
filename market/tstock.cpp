// Loading, folding and queries of Tstock; the stepping operations are in
// replaycursor.cpp.
#include "market/tstock.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "base/datetime.h"
#include "base/emptyvalue.h"
#include "base/hugepages.h"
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
// Two bars are in one period when their keys are closer than this: 54 s
// (0.000625 day) for the tables up to the week, 2 minutes (1/720 day) for
// the month.
constexpr int64_t kToleranceMs[kPeriodTableCount] = {54000, 54000, 54000, 54000, 54000, 54000, 54000,
                                                     54000, 54000, 54000, 54000, 54000, 120000};

}  // namespace

Tstock::Tstock() {
  for (int i = 0; i < kPeriodTableCount; ++i) DMP[static_cast<size_t>(i)].nperiod = static_cast<TWeekStyle>(i);
  lastStamp_.fill(kNoStampMs);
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
  constexpr size_t kPadding = 8;  // zeros after the text, for TakeBarTerminated
  if (!ReadWholeFile(fileName, &bytes, &loadError, kPadding)) return false;
  loadError.clear();

  // Bars are ASCII in either encoding (no GB18030 trail byte is a comma or
  // a line end), so the lines are cut from the raw bytes and only the last
  // line is decoded, for the footer test.
  std::string_view text(bytes.data(), bytes.size() - kPadding);
  const bool utf8 = IsValidUtf8(text);
  if (utf8 && HasUtf8Bom(text)) text.remove_prefix(3);
  size_t lastStart = 0;
  if (!text.empty() && IsFooterLine(LastLine(text, &lastStart), utf8)) {
    text = text.substr(0, lastStart);
    bytes[static_cast<size_t>(text.data() - bytes.data()) + lastStart] = '\0';  // the text's terminator
  }

  std::vector<Price>().swap(Fp);  // release the old series before the new one
  // One bar a line; lone CRs only make the estimate short.
  size_t lineFeeds = 0;
  for (const char* q = text.data(); (q = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(text.data() + text.size() - q)))); ++q)
    ++lineFeeds;
  Fp.reserve(lineFeeds + 1);
  AdviseHugePages(Fp.data(), Fp.capacity() * sizeof(Price));
  const int64_t total = static_cast<int64_t>(text.size());
  for (int row = 0; !text.empty(); ++row) {
    bool ok;
    Fp.push_back(TakeBarTerminated(&text, row, &ok));
    if (!ok) reportBadLine(row);
    if (onProgress && (row + 1) % kProgressEvery == 0) onProgress(total - static_cast<int64_t>(text.size()), total);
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
  for (auto& t : DMP) t.value.clear();
  lastStamp_.fill(kNoStampMs);
  last_.fill(nullptr);
}

void Tstock::FoldBar(const Price& bar, bool clearFirst) {
  if (clearFirst) ClearPeriodTables();
  // Bars of one day share its calendar work.
  if (dayKeys_.date != bar.Srq) dayKeys_ = MakeDayKeys(bar.Srq);
  const BarClock& clock = dayKeys_.clock;
  // DMP[i].nperiod == i for every table, so the keys come in table order.
  int64_t keys[kPeriodTableCount];
  TableKeysMs(dayKeys_, bar.Ssj, keys);
  for (size_t i = 0; i < DMP.size(); ++i) {
    NperdPrice& t = DMP[i];
    assert(Ord(t.nperiod) == static_cast<int>(i));
    // A bar without a key, or following an entry without one, opens an
    // entry of its own: it can never be merged into an unrelated period.
    // (Both marks, and an empty table's, are far from any real key.)
    if (std::llabs(keys[i] - lastStamp_[i]) < kToleranceMs[i]) {
      Price& last = *last_[i];
      last.Spg = std::max(last.Spg, bar.Spg);
      last.Spd = std::min(last.Spd, bar.Spd);
      last.Sps = bar.Sps;
      last.Scjl += bar.Scjl;
      last.Scje += bar.Scje;
      continue;
    }
    t.value.push_back(bar);
    Price& entry = t.value.back();
    last_[i] = &entry;  // table entries never move
    lastStamp_[i] = kNoStampMs;
    if (keys[i] != kNoKeyMs) {
      const int64_t* k = &keys[i];
      // The entry is stamped with its period key (yyyymmdd, hhnn), so minute
      // periods carry the end of their interval and a week its Friday. The
      // stamp read back as a date-time, seconds dropped, is what later bars
      // are compared with.
      const int64_t day = *k / kMsPerDay;  // keys of real dates are positive
      const int64_t msOfDay = *k - day * kMsPerDay;
      if (day == clock.serial) {
        entry.Srq = clock.year * 10000 + clock.month * 100 + clock.day;
      } else {
        const CivilDate d = CivilFromSerial(day);
        entry.Srq = d.year * 10000 + d.month * 100 + d.day;
      }
      entry.Ssj = static_cast<int32_t>(msOfDay / 3600000 * 100 + msOfDay / kMsPerMinute % 60);
      lastStamp_[i] = *k - msOfDay % kMsPerMinute;
    }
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
