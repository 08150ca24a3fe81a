// Price adjustment for splits and dividends (SetQuanStyle).
//
// The unadjusted prices are kept in namebian as q_high, q_low, q_close and
// q_open while an adjustment is in force; every adjustment starts again from
// them, so adjusting twice never compounds. Clearing the program puts them
// back into the raw series before namebian is emptied (the next run then
// adjusts afresh), so the raw series are never left adjusted without their
// originals.
#include <cmath>

#include "formula/tgs.h"

namespace tessaly {
namespace {

constexpr const char* kPrices[] = {"high", "low", "close", "open"};
constexpr int kMaxRecords = 41;

}  // namespace

void TGS::RestoreQuan() {
  for (const char* price : kPrices) {
    Tbian* saved = namebian.Find(std::string("q_") + price);
    Tbian* raw = mainbian->Find(price);
    if (saved == nullptr || raw == nullptr || FComm) continue;
    int n = std::min(saved->len, raw->len);
    std::copy(saved->value.begin(), saved->value.begin() + n, raw->value.begin());
  }
}

bool TGS::ApplyQuan(TQuanStyle mode) {
  if (FQuan == nullptr || FQuan->empty()) return false;
  Tbian* date = FindSeries("date", nullptr);
  Tbian* series[4];
  for (int k = 0; k < 4; ++k) series[k] = FindSeries(kPrices[k], nullptr);
  if (date == nullptr || series[0] == nullptr || series[1] == nullptr || series[2] == nullptr ||
      series[3] == nullptr) {
    return false;
  }
  if (namebian.Find("q_high") != nullptr) {
    RestoreQuan();
  }
  for (int k = 0; k < 4; ++k) {
    std::string savedName = std::string("q_") + kPrices[k];
    Tbian* saved = namebian.Find(savedName);
    if (saved == nullptr) saved = namebian.Add(std::make_unique<Tbian>(savedName, 0));
    // Bars fed since the last adjustment join the saved prices unadjusted.
    saved->len = series[k]->len;
    std::copy(series[k]->value.begin(), series[k]->value.begin() + series[k]->len, saved->value.begin());
  }

  const TStockQuanList& records = *FQuan;
  bool applied = false;
  auto adjust = [&](const TStockQuan& r, bool before) {
    int k = date->IndexOfValue(static_cast<double>(r.date));
    if (k <= 0) return;
    float h = 1.0f + r.Number / 10.0f + r.PeiNumber / 10.0f;
    float c = -r.money / 10.0f + r.PeiNumber * r.PeiMoney / 10.0f;
    if (h == 0.0f || !std::isfinite(h) || !std::isfinite(c)) return;
    for (Tbian* s : series) {
      int from = before ? 0 : k;
      int to = before ? std::min(k, s->len) : s->len;
      for (int i = from; i < to; ++i) {
        float p = static_cast<float>(s->value[i]);
        // A record far out of scale can push a price past the range of a
        // single float; that bar then has no price rather than an infinity.
        s->value[i] = FiniteOrEmpty(before ? (p + c) / h : p * h - c);
      }
    }
    applied = true;
  };
  if (mode == TQuanStyle::qsBefore || mode == TQuanStyle::qsJingQue) {
    int seen = 0;
    for (size_t r = records.size(); r-- > 0 && seen < kMaxRecords; ++seen) {
      if (records[r].Mode == 1) adjust(records[r], true);
    }
  } else if (mode == TQuanStyle::qsBack) {
    for (size_t r = 0; r < records.size() && static_cast<int>(r) < kMaxRecords && records[r].Mode != 0; ++r) {
      adjust(records[r], false);
    }
  }
  return applied;
}

bool TGS::SetQuanStyle(TQuanStyle mode) {
  bool applied = ApplyQuan(mode);
  bool prepared = namebian.Find("q_close") != nullptr;
  QuanStyle = mode;
  if (!prepared) return false;
  if (mode == TQuanStyle::qsNone || applied) return Run(std::string());
  return false;
}

}  // namespace tessaly
