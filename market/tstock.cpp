// Loading, folding and queries of Tstock; the stepping operations are in
// replaycursor.cpp.
#include "market/tstock.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>

#include "base/datetime.h"
#include "base/emptyvalue.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "market/periodkey.h"
#include "market/quotefile.h"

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
  for (int i = 0; i < kPeriodTableCount; ++i) {
    DMP[static_cast<size_t>(i)].nperiod = static_cast<TWeekStyle>(i);
    DMP[static_cast<size_t>(i)].value.bind(Fp.store());
  }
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
  QuoteFileRead read;
  const bool ok = ReadQuoteFile(fileName, &Fp, &read, &loadError, onProgress);
  // The tables name rows of the series: they go with it.
  if (read.replaced) ClearPeriodTables();
  fcount = static_cast<int32_t>(Fp.size());
  if (!ok) {
    // A file opened but not read whole leaves an empty series behind, and
    // the window goes with it.
    if (read.replaced) nIndex = startrow = Flastrow = 0;
    return false;
  }
  if (read.firstBadRow >= 0) reportBadLine(static_cast<int>(read.firstBadRow));
  return true;
}

void Tstock::foldRange(int32_t from, int32_t to) {
  assert(from >= 0 && to < fcount);
  const int64_t total = to - from + 1;
  for (int32_t r = from; r <= to; ++r) {
    FoldBar(r, r == from);
    if (onProgress && (r - from + 1) % kProgressEvery == 0) onProgress(r - from + 1, total);
  }
}

bool Tstock::loaddata() {
  return guardMemory([this] {
    if (!readAndParse()) return false;
    if (0 <= startrow && startrow <= Flastrow && Flastrow <= fcount - 1) {
      foldRange(startrow, Flastrow);
      nIndex = Flastrow;
      return true;
    }
    // The saved window names rows this file does not have (another
    // instrument's window, or the file got shorter). Neither the tables of
    // the instrument before nor a window clipped to this file would be the
    // replay that was saved: nothing stays loaded, and the caller starts a
    // fresh run instead.
    loadError = "the saved replay window, rows " + std::to_string(startrow) + " .. " + std::to_string(Flastrow) +
                ", does not fit " + fileName + " (" + std::to_string(fcount) + " bars)";
    ClearPeriodTables();
    Fp.clear();
    fcount = 0;
    nIndex = startrow = Flastrow = 0;
    return false;
  });
}

bool Tstock::sjload() {
  return guardMemory([this] {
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
  });
}

bool Tstock::guardMemory(const std::function<bool()>& load) {
  try {
    return load();
  } catch (const std::bad_alloc&) {
    // Whatever was built is given back; an empty series is consistent with
    // every cursor operation.
    ClearPeriodTables();
    Fp.clear();
    fcount = 0;
    nIndex = startrow = Flastrow = 0;
    loadError = "not enough memory to load " + fileName;
    return false;
  }
}

void Tstock::ClearPeriodTables() {
  for (auto& t : DMP) t.value.clear();
  lastStamp_.fill(kNoStampMs);
  last_.fill(nullptr);
}

void Tstock::FoldBar(int32_t row, bool clearFirst) {
  if (clearFirst) ClearPeriodTables();
  const Price bar = Fp[static_cast<size_t>(row)];
  // Bars of one day share its calendar work.
  if (dayKeys_.date != bar.Srq) dayKeys_ = MakeDayKeys(bar.Srq);
  const BarClock& clock = dayKeys_.clock;
  // DMP[i].nperiod == i for every table, so the keys come in table order.
  int64_t keys[kPeriodTableCount];
  TableKeysMs(dayKeys_, bar.Ssj, keys);
  for (size_t i = 0; i < DMP.size(); ++i) {
    NperdPrice& t = DMP[i];
    assert(Ord(t.nperiod) == static_cast<int>(i));
    // A bar without a key belongs to no period of this table: it is left
    // out, and the next bar is compared with the entry before it. (It can
    // then never be merged into an unrelated period, and damaged lines
    // cost the tables nothing.)
    if (keys[i] == kNoKeyMs) continue;
    if (std::llabs(keys[i] - lastStamp_[i]) < kToleranceMs[i]) {
      // The merge of the documents: the larger high, the smaller low (the
      // earlier bar's when equal, as max and min give it), the newest
      // close, the sums.
      BarTable::Entry& last = *last_[i];
      if (lastHigh_[i] < bar.Spg) {
        lastHigh_[i] = bar.Spg;
        last.high = row;
      }
      if (bar.Spd < lastLow_[i]) {
        lastLow_[i] = bar.Spd;
        last.low = row;
      }
      last.last = row;
      last.Scjl += bar.Scjl;
      last.Scje += bar.Scje;
      continue;
    }
    // The entry is stamped with its period key (yyyymmdd, hhnn), so minute
    // periods carry the end of their interval and a week its Friday. The
    // stamp read back as a date-time, seconds dropped, is what later bars
    // are compared with.
    const int64_t k = keys[i];
    const int64_t day = k / kMsPerDay;  // keys of real dates are positive
    const int64_t msOfDay = k - day * kMsPerDay;
    int32_t srq;
    if (day == clock.serial) {
      srq = clock.year * 10000 + clock.month * 100 + clock.day;
    } else {
      const CivilDate d = CivilFromSerial(day);
      srq = d.year * 10000 + d.month * 100 + d.day;
    }
    const auto ssj = static_cast<int32_t>(msOfDay / 3600000 * 100 + msOfDay / kMsPerMinute % 60);
    last_[i] = &t.value.push_back(row, bar, srq, ssj);  // table entries never move
    lastHigh_[i] = bar.Spg;
    lastLow_[i] = bar.Spd;
    lastStamp_[i] = k - msOfDay % kMsPerMinute;
  }
}

bool Tstock::GetCurValue(Price* out) const {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= Fp.size()) return false;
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
