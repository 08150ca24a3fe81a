// A window's title line, current-window marker, frame and grid.
#include <cmath>

#include "base/cformat.h"
#include "base/textcodec.h"
#include "chart/renderpass.h"

namespace tessaly {
namespace {

// Complements each channel so the title contrasts with the background. For example, a black
// background gives white text.
QColor Inverse(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

// The name falls back to the label. The period and the adjustment suffix are added only when
// ShowFs is off. Non-main windows append the upper-case indicator name and the val1 of each named
// parameter joined by '_'; for example, values 5 and 10 give "(5_10)".
std::string TitleText(const ChartWindow& w) {
  std::string t = w.StkName.empty() ? w.StkLabel : w.StkName;
  if (!w.ShowFs && !w.Week.empty()) {
    t += "(" + w.Week;
    if (w.QuanStyle == TQuanStyle::qsBefore) t += ".前复权";
    if (w.QuanStyle == TQuanStyle::qsBack) t += ".后复权";
    t += ")";
  }
  if (!w.Main) {
    t += w.TechNameUpper();
    std::string params;
    for (const Param& prm : w.ParamStr) {
      if (prm.Name.empty()) continue;
      if (!params.empty()) params += '_';
      params += std::to_string(prm.val1);
    }
    if (!params.empty()) t += "(" + params + ")";
  }
  return t;
}

}  // namespace

void DrawTitle(RenderPass& r) {
  // titleX is set before the ShowTop check, so text drawn after the title starts at Ls + 2 even
  // when no title is shown. A drawn title advances it by the title's width.
  r.titleX = r.g.Ls + 2;
  if (!r.w.ShowTop) return;
  const QString text = QString::fromStdString(TitleText(r.w));
  if (text.isEmpty()) return;
  const int width = r.Advance(text);
  // The focused window's title gets a purple box behind it, as wide as the text.
  if (r.w.Focus) r.p.fillRect(QRect(r.titleX, 2, width, r.fm.height()), QColor(64, 0, 128));
  r.titleX += r.Text(r.titleX, 2, text, Inverse(r.d.background));
}

void DrawFrameAndGrid(RenderPass& r) {
  QPainter& p = r.p;
  const WindowScale& g = r.g;
  const ChartWindow& w = r.w;
  const QColor line = ToQColor(w.LineColor);
  const int W = g.width, H = g.height;

  // Marks the current window by filling the left scale area down to the bottom margin's midpoint.
  if (w.ShowCurWindow && w.CurGS && w.ShowLeft) {
    const int bottom = H - (g.B - g.t2 / 2);
    p.setPen(line);
    p.setBrush(QColor(24, 24, 24));
    p.drawRect(0, 0, g.Ls, bottom - 1);
    p.setBrush(Qt::NoBrush);
  }

  p.setPen(QPen(line, 1));
  p.drawLine(0, 0, W - 1, 0);
  if (!r.timeShare) {
    p.drawLine(g.Ls, 0, g.Ls, H - 1);
    if (w.ShowBottom) p.drawLine(0, H - 18, W - 1, H - 18);
    p.drawLine(W - g.Rs - 1, 0, W - g.Rs - 1, H - 1);
    if (g.Rs > 0) p.drawLine(W - 1, 0, W - 1, H - 1);

    // Gives one line per t2 + 6 pixels plus one, capped at 4 and at least 1. For example,
    // PlotHeight 100 and t2 14 give trunc(100/20) + 1 = 6, capped to 4. The step is then 25, and k
    // from 0 to 4 draws five dotted lines.
    r.gridLines = std::min(4, static_cast<int>(std::trunc(static_cast<double>(g.PlotHeight()) / (g.t2 + 6))) + 1);
    r.gridLines = std::max(r.gridLines, 1);
    r.gridStep = static_cast<double>(g.PlotHeight()) / r.gridLines;
    // The grid is drawn only when the top and bottom margins plus a text line leave room inside
    // the height.
    r.gridShown = g.T + g.B + 2 * (g.t2 / 2) < H;
    if (r.gridShown) {
      for (int k = 0; k <= r.gridLines; ++k) {
        const int y = static_cast<int>(std::trunc(k * r.gridStep)) + g.T;
        r.Dotted(g.Ls, y, W - g.Rs - 1, y, line);
      }
    }
    return;
  }

  // Time-share window.
  const int bottom = g.BottomLine();
  p.drawLine(0, g.T, W - 1, g.T);
  p.drawLine(W - 1, 0, W - 1, H - 1);
  p.drawLine(0, bottom, W - 1, bottom);
  const int points = std::max(w.FfsCount, 1);
  // One vertical dotted line every 30 points, starting at the first point.
  for (int k = 0; k < points; k += 30) {
    const int x = static_cast<int>(std::trunc(k * g.s)) + g.Ls;
    r.Dotted(x, g.T, x, bottom, line);
  }
  // Only the last point's time is written, and only when it falls on a
  // line.
  const int last = points - 1;
  // The bottom margin must be taller than a text line to hold the time.
  if (g.B > g.t2 && last % 30 == 0) {
    ChartWindow& cw = r.w;
    const Tbian* time = cw.GetBian("time");
    if (time != nullptr && last < time->len) {
      // The hour is taken from the hundreds and thousands digits and the minute from the last two,
      // so 1430 prints as "14:30".
      const long long t = static_cast<long long>(std::trunc(time->value[last]));
      const QString s = QString::fromStdString(CFormat("%.02d:%.02d", static_cast<int>(t / 100 % 100),
                                                       static_cast<int>(t % 100)));
      const int x = static_cast<int>(std::trunc(last * g.s)) + g.Ls;
      r.Text(x - r.fm.horizontalAdvance(s) / 2, bottom + 1, s, r.d.textColour);
    }
  }
}

}  // namespace tessaly
