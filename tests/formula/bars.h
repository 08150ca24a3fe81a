#pragma once
// Small bar sets for the formula tests.
#include <cmath>
#include <string>
#include <vector>

#include "formula/barfeed.h"
#include "formula/tgs.h"

namespace tessaly::testing {

struct Bars {
  std::vector<double> date, time, open, high, low, close, vol, amount;
};

// Six daily bars, 2024-01-01 (a Monday) to 2024-01-08, closes 10..12.5,
// with rising and falling bars mixed.
inline Bars SixBars() {
  Bars b;
  b.date = {20240101, 20240102, 20240103, 20240104, 20240105, 20240108};
  b.time = {930, 1000, 1130, 1300, 1459, 1500};
  b.open = {10.2, 10.0, 11.5, 11.0, 12.4, 12.0};
  b.high = {10.5, 11.2, 11.6, 12.1, 12.6, 12.8};
  b.low = {9.8, 9.9, 10.7, 10.9, 11.8, 11.9};
  b.close = {10.0, 11.0, 10.8, 12.0, 12.2, 12.5};
  b.vol = {100, 200, 150, 300, 250, 400};
  b.amount = {1000, 2200, 1620, 3600, 3050, 5000};
  return b;
}

// n bars of a gentle deterministic zig-zag, for longer runs.
inline Bars WaveBars(int n) {
  Bars b;
  for (int i = 0; i < n; ++i) {
    double c = 20 + 5 * std::sin(i * 0.05) + (i % 7) * 0.1;
    b.date.push_back(20000101 + i);  // only ordered, not calendar dates
    b.time.push_back(1500);
    b.open.push_back(c - 0.2);
    b.high.push_back(c + 0.5);
    b.low.push_back(c - 0.6);
    b.close.push_back(c);
    b.vol.push_back(1000 + (i * 37) % 500);
    b.amount.push_back(c * (1000 + (i * 37) % 500));
  }
  return b;
}

// The eight series as every host feeds them; the vectors share one length.
inline void Feed(TGS& gs, const Bars& b) { FeedBars(gs, ColumnsOf(b)); }

inline std::vector<double> Values(const Tbian* b) {
  if (b == nullptr) return {};
  return std::vector<double>(b->value.begin(), b->value.begin() + b->len);
}

inline std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace tessaly::testing
