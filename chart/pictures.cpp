// drawicon, drawbmp, drawgbk and drawrectrel.
#include <cmath>

#include "base/cformat.h"
#include "base/programfolder.h"
#include "chart/gradient.h"
#include "chart/icons.h"
#include "chart/renderpass.h"
#include "chart/wincolour.h"

namespace tessaly {
namespace {

// Removes every single-quote character anywhere in the text, not only at its ends, so a quoted
// name argument becomes a bare file name.
std::string Unquoted(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != '\'') out += c;
  }
  return out;
}

// A picture file of the program folder, read once per renderer; a file that
// is missing or unreadable is a null image and draws nothing.
const QImage& Picture(RenderPass& r, const std::string& relative) {
  // The path resolves against the program folder, or the current directory when the pass has none.
  // The resolved path string is the cache key, so the file is loaded only the first time; a failed
  // load stays cached as the null image.
  const fs::path path = r.d.programFolder.empty() ? ResolvePath(fs::current_path(), relative)
                                                  : ResolvePath(r.d.programFolder, relative);
  auto [it, fresh] = r.caches.pictures.try_emplace(path.string());
  if (fresh) it->second = QImage(QString::fromStdString(path.string()));
  return it->second;
}

// The integer value of an argument that must be a number or a named
// constant holding one.
bool IntegerArgument(ChartWindow& w, const std::string& text, long long* out) {
  // A literal number wins; otherwise the text is looked up as a named constant and that constant's
  // text is parsed. *out is written only on success, so a caller's default survives a failure.
  double v = 0;
  if (!ParseNumber(text, &v)) {
    const std::string* c = w.ls.Find(text);
    if (c == nullptr || !ParseNumber(*c, &v)) return false;
  }
  // Rejecting fractions, non-finite values and magnitudes above 1e15 keeps the cast exact: "255"
  // gives 255, while "2.5" fails.
  if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 1e15) return false;
  *out = static_cast<long long>(v);
  return true;
}

// A series counts only when it is exactly 1 at some visible bar (nLeft to nRight - 1); a constant
// counts only when it is 1.
bool AnyVisible(RenderPass& r, const DrawOperand& cond) {
  if (!cond.ok) return false;
  if (!cond.IsSeries()) return cond.constant == 1;
  for (int i = r.g.nLeft; i < r.g.nRight; ++i) {
    if (cond.At(i) == 1) return true;
  }
  return false;
}

// drawicon and drawbmp share this loop: bitmap picks one picture from the signals folder, named by
// the third argument; otherwise the third argument is an icon number per bar.
void Icons(RenderPass& r, const LineEntry& e, bool bitmap) {
  ChartWindow& w = r.w;
  const DrawOperand cond = ResolveDrawOperand(w, e.Arg(0)), price = ResolveDrawOperand(w, e.Arg(1));
  if (!cond.ok || !price.ok) return;
  const WindowScale& g = r.g;
  const QImage* picture = nullptr;
  DrawOperand number;
  if (bitmap) {
    picture = &Picture(r, "signals\\" + Unquoted(e.Arg(2)) + ".bmp");
    if (picture->isNull()) return;
  } else {
    number = ResolveDrawOperand(w, e.Arg(2));
    if (!number.ok) return;
  }
  for (int i = g.nLeft; i < g.nRight; ++i) {
    // A bar is drawn only where the condition is exactly 1 and its price is not empty.
    if (cond.At(i) != 1 || !r.Valid(price.At(i))) continue;
    const int y = g.Y(price.At(i));
    if (bitmap) {
      // A bitmap's top-left corner sits at the bar's X and the price's y. An icon instead is
      // centred on Xc with its bottom edge at the price.
      r.p.drawImage(QPoint(g.X(i), y), *picture);
      continue;
    }
    const double n = number.At(i);
    // Icon numbers must be whole and from 1 to 100: 3.0 draws icon 3, while 3.5 or 0 draw nothing.
    if (!r.Valid(n) || n != std::trunc(n) || n < 1 || n > 100) continue;
    const QImage& icon = ChartIcon(static_cast<int>(n));
    if (icon.isNull()) continue;
    r.p.drawImage(QPoint(g.Xc(i) - icon.width() / 2, y - icon.height()), icon);
  }
}

void Background(RenderPass& r, const LineEntry& e) {
  ChartWindow& w = r.w;
  if (!AnyVisible(r, ResolveDrawOperand(w, e.Arg(0)))) return;
  const WindowScale& g = r.g;
  long long c1 = 0, c2 = 0;
  const QRect plot(g.Ls, g.T, g.PlotWidth(), g.PlotHeight());
  // Two nonzero integer colours make a gradient over the plot; anything else falls through to the
  // picture named by the fifth argument. A fourth argument of 1 at the last visible bar runs the
  // gradient from the left, any other value from the top.
  if (IntegerArgument(w, e.Arg(1), &c1) && IntegerArgument(w, e.Arg(2), &c2) && c1 != 0 && c2 != 0) {
    const bool across = LastVisible(r, ResolveDrawOperand(w, e.Arg(3))) == 1;
    FillGradient(r.p, plot, ToQColor(static_cast<TColor>(c1)), ToQColor(static_cast<TColor>(c2)),
                 across ? BackStyle::wLeft : BackStyle::wTop);
    return;
  }
  const QImage& picture = Picture(r, Unquoted(e.Arg(4)) + ".bmp");
  // The picture is drawn unscaled at the plot's top-left corner.
  if (!picture.isNull()) r.p.drawImage(plot.topLeft(), picture);
}

void RectRel(RenderPass& r, const LineEntry& e) {
  ChartWindow& w = r.w;
  const WindowScale& g = r.g;
  double v[4];
  for (int k = 0; k < 4; ++k) {
    const DrawOperand o = ResolveDrawOperand(w, e.Arg(static_cast<size_t>(k)));
    if (!o.ok) return;
    // Each coordinate is in thousandths of the plot, taken at the last visible bar. The 1e6 bound
    // keeps the products below within int range.
    v[k] = LastVisible(r, o);
    if (!std::isfinite(v[k]) || std::fabs(v[k]) > 1e6) return;
  }
  long long colour = 255;
  if (!e.Arg(4).empty()) IntegerArgument(w, e.Arg(4), &colour);
  // For example, a PlotWidth of 800 and v[0] of 250 give x1 = 200 + Ls; the y values start one
  // pixel below the top.
  int x1 = static_cast<int>(std::trunc(g.PlotWidth() * v[0] / 1000)) + g.Ls;
  int y1 = static_cast<int>(std::trunc(g.PlotHeight() * v[1] / 1000)) + g.T + 1;
  int x2 = static_cast<int>(std::trunc(g.PlotWidth() * v[2] / 1000)) + g.Ls;
  int y2 = static_cast<int>(std::trunc(g.PlotHeight() * v[3] / 1000)) + g.T + 1;
  if (y2 < y1) std::swap(y1, y2);
  if (x2 < x1) std::swap(x1, x2);
  // Colour 0 gives a white outline and no fill.
  const QColor c = colour != 0 ? ToQColor(static_cast<TColor>(colour)) : QColor(Qt::white);
  r.p.setPen(c);
  if (x1 == x2 || y1 == y2) {
    r.p.drawLine(x1, y1, x2, y2);
    return;
  }
  r.p.setBrush(colour != 0 ? QBrush(c) : QBrush(Qt::NoBrush));
  // With the one-pixel pen, drawRect covers width + 1 columns, so the rectangle spans x1 to x2 - 1
  // and y1 to y2 - 1.
  r.p.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
  // The brush is reset so later entries do not inherit the fill.
  r.p.setBrush(Qt::NoBrush);
}

}  // namespace

void DrawPictures(RenderPass& r, const LineEntry& e) {
  if (e.kind == "drawicon") {
    Icons(r, e, false);
  } else if (e.kind == "drawbmp") {
    Icons(r, e, true);
  } else if (e.kind == "drawgbk") {
    Background(r, e);
  } else if (e.kind == "drawrectrel") {
    RectRel(r, e);
  }
}

}  // namespace tessaly
