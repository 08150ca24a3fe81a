// drawtext, drawnumber, drawtext_fix and drawnumber_fix.
#include <cmath>

#include "base/cformat.h"
#include "chart/renderpass.h"

namespace tessaly {
namespace {

// Every single quote is removed, wherever it stands: 'a'b' becomes ab.
QString Unquoted(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != '\'') out += c;
  }
  return QString::fromStdString(out);
}

std::string NumberText(double v) {
  // Whole values below 1e15 in magnitude print without decimals, and all others with three: 12
  // gives "12", 12.5 gives "12.500".
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return CFormat("%.0f", v);
  return CFormat("%.3f", v);
}

// The fixed position of the _fix kinds: fractions of the plot.
QPoint FixedPoint(RenderPass& r, const LineEntry& e) {
  const WindowScale& g = r.g;
  // The fractions are the last visible values of arguments 1 and 2.
  const double fx = LastVisible(r, ResolveDrawOperand(r.w, e.Arg(1)));
  const double fy = LastVisible(r, ResolveDrawOperand(r.w, e.Arg(2)));
  auto part = [](double span, double f) {
    double v = std::trunc(span * f);
    // A non-finite product becomes 0, and any other is clamped to ±1e6 so the cast to int stays in
    // range.
    return std::isfinite(v) ? static_cast<int>(std::max(-1e6, std::min(v, 1e6))) : 0;
  };
  // For example, a plot width of 400 and fx = 0.5 put x at g.Ls + 200.
  return QPoint(part(g.PlotWidth(), fx) + g.Ls, part(g.height - g.B - g.T, fy) + g.T);
}

void DrawAligned(RenderPass& r, QPoint at, const QString& s, bool right) {
  int x = at.x();
  // When right-aligned, the text ends at at.x().
  if (right) x -= r.fm.horizontalAdvance(s);
  r.Text(x, at.y(), s, r.pen.colour);
}

}  // namespace

void DrawTexts(RenderPass& r, const LineEntry& e) {
  ChartWindow& w = r.w;
  const WindowScale& g = r.g;
  const DrawOperand cond = ResolveDrawOperand(w, e.Arg(0));
  if (e.kind == "drawtext" || e.kind == "drawnumber") {
    const DrawOperand price = ResolveDrawOperand(w, e.Arg(1));
    if (!cond.ok || !price.ok) return;
    const bool text = e.kind == "drawtext";
    const QString label = text ? Unquoted(e.Arg(2)) : QString();
    const DrawOperand number = text ? DrawOperand() : ResolveDrawOperand(w, e.Arg(2));
    if (!text && !number.ok) return;
    for (int i = g.nLeft; i < g.nRight; ++i) {
      // Only a COND exactly equal to 1 shows a text; 0.5 or 2 do not.
      if (cond.At(i) != 1) continue;
      const double v = price.At(i);
      if (!r.Valid(v)) continue;
      if (text) {
        // The label is raised by g.t2 / 2 above the price.
        r.Text(g.X(i), g.Y(v) - g.t2 / 2, label, r.pen.colour);
      } else if (r.Valid(number.At(i))) {
        r.Text(g.X(i), g.Y(v), NumberText(number.At(i)), r.pen.colour);
      }
    }
    return;
  }

  // A TYPE of 1 right-aligns the text; any other value left-aligns it.
  const bool right = LastVisible(r, ResolveDrawOperand(w, e.Arg(3))) == 1;
  const QPoint at = FixedPoint(r, e);
  if (e.kind == "drawtext_fix") {
    if (!cond.ok) return;
    bool show = false;
    if (cond.IsSeries()) {
      // A series COND shows the text once if any visible bar has 1, and the scan stops at the
      // first such bar.
      for (int i = g.nLeft; i < g.nRight && !show; ++i) show = cond.At(i) == 1;
    } else {
      show = cond.constant == 1;
    }
    if (show) DrawAligned(r, QPoint(at.x(), at.y() - g.t2 / 2), Unquoted(e.Arg(4)), right);
    return;
  }

  // drawnumber_fix
  const DrawOperand number = ResolveDrawOperand(w, e.Arg(4));
  // NUMBER is resolved before COND is checked, but a bad COND is the error that is reported first.
  if (!cond.ok) {
    w.FErrorString = "DRAWNUMBER_FIX(COND,X,Y,TYPE,NUMBER)中COND错误!";
    return;
  }
  if (!number.ok) {
    w.FErrorString = "DRAWNUMBER_FIX(COND,X,Y,TYPE,NUMBER)中NUMBER错误!";
    return;
  }
  // Empty values print as "-".
  auto text = [](double v) { return IsEmptyValue(v) ? std::string("-") : CFormat("%.3f", v); };
  bool show = false;
  double value = 0;
  if (cond.IsSeries()) {
    // Every bar with COND = 1 writes at the same place; only the last one
    // would stay readable, so only the last one is written.
    for (int i = g.nLeft; i < g.nRight; ++i) {
      if (cond.At(i) != 1) continue;
      show = true;
      value = number.At(i);
      // A constant NUMBER has the same value at every bar, so the first matching bar is enough. A
      // series keeps scanning, and the last matching bar's value wins.
      if (!number.IsSeries()) break;
    }
  } else if (cond.constant == 1) {
    show = true;
    // A constant COND of 1 writes the last visible NUMBER.
    value = LastVisible(r, number);
  }
  if (show) DrawAligned(r, at, QString::fromStdString(text(value)), right);
}

}  // namespace tessaly
