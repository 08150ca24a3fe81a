#pragma once
// Small bar sets and pixel helpers for the chart suites.
#include <QColor>
#include <QImage>
#include <QRect>
#include <cmath>
#include <string>
#include <vector>

#include "chart/chartwindow.h"
#include "chart/tgp.h"
#include "formula/barfeed.h"

namespace tessaly::testing {

struct Bars {
  std::vector<double> date, time, open, high, low, close, vol, amount;
  int size() const { return static_cast<int>(close.size()); }
};

// n daily bars of a deterministic wave: every third bar falls, the others
// rise; dates are calendar days from 2023-01-02 on (weekends included, which
// the chart does not care about).
inline Bars WaveBars(int n, double base = 20) {
  Bars b;
  int y = 2023, m = 1, d = 2;
  for (int i = 0; i < n; ++i) {
    const double c = base + 4 * std::sin(i * 0.07) + (i % 5) * 0.2;
    const bool falling = i % 3 == 2;
    const double o = falling ? c + 0.4 : c - 0.4;
    b.date.push_back(y * 10000 + m * 100 + d);
    b.time.push_back(0);
    b.open.push_back(o);
    b.close.push_back(c);
    b.high.push_back(std::max(o, c) + 0.3);
    b.low.push_back(std::min(o, c) - 0.3);
    b.vol.push_back(1000 + (i % 9) * 100);
    b.amount.push_back(b.vol.back() * c);
    if (++d > 28) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
  return b;
}

// Feeds the eight series into a window that owns its data.
inline void Feed(ChartWindow& w, const Bars& b) {
  w.ClearSeries();
  FeedBars(w, ColumnsOf(b));
}

// Feeds the eight series into the control's price window, the newest bars
// shown and the visible windows' formulas run once, at the last series.
inline void FeedChart(TGP& gp, const Bars& b) {
  gp.BeginUpdate();
  gp.K_Main->ClearSeries();
  FeedEachSeries(ColumnsOf(b), [&gp](const char* name, const double* values, int count, bool last) {
    return gp.AddALL(name, values, count, last);
  });
  gp.EndUpdate();
}

inline bool Same(QRgb a, const QColor& c) { return (a & 0xFFFFFF) == (c.rgb() & 0xFFFFFF); }

inline int Count(const QImage& img, const QRect& r, const QColor& c) {
  int n = 0;
  const QRect area = r & img.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) n += Same(img.pixel(x, y), c);
  }
  return n;
}

// Pixels that are a shade of c over black (text is anti-aliased): every
// channel in proportion to c's, and not black.
inline int CountShades(const QImage& img, const QRect& r, const QColor& c) {
  int n = 0;
  const QRect area = r & img.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor p(img.pixel(x, y));
      if (p.value() < 64) continue;
      const double f = static_cast<double>(p.value()) / c.value();
      n += std::abs(p.red() - c.red() * f) < 24 && std::abs(p.green() - c.green() * f) < 24 &&
           std::abs(p.blue() - c.blue() * f) < 24;
    }
  }
  return n;
}

inline std::string Hex(QRgb c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06x", c & 0xFFFFFF);
  return buf;
}

}  // namespace tessaly::testing
