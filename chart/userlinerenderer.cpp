// Where user lines are drawn: the stored lines of a window mapped through
// its geometry with their handles and bodies, and the preview of the line
// being placed. The pictures themselves are linepictures.cpp.
#include "chart/userlinerenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "base/cformat.h"
#include "chart/chartwindow.h"
#include "chart/linepainter.h"
#include "chart/wincolour.h"

namespace tessaly {
namespace {

// Handles and body in window pixels.
void HitAreas(XXLine& l, const Anchors& a, const LineFrame& f) {
  const int xA = a[0].x(), yA = a[0].y();
  l.Frec.fill(LineRect{});
  // The anchor count is clamped to 1..3, so a count of 0 is handled as one anchor. Slots left over
  // stay empty and are skipped when drawn or shifted.
  const int count = std::clamp(l.FPointCount, 1, 3);
  // Types 22 and 23 get SquareAround sizes 5 and 10 at the anchor. Type 29 puts its handle 50
  // pixels in from the frame's right and its body in a band 5 pixels either side of yA reaching x
  // 8000. Type 30 puts its handle on the top edge and its body 5 pixels either side of xA over the
  // window's height plus 5 at each end.
  if (count == 1) {
    switch (l.FType) {
      case 22:
      case 23:
        l.Frec[0] = SquareAround(xA, yA, 5);
        l.FBody = SquareAround(xA, yA, 10);
        break;
      case 29:
        l.Frec[0] = SquareAround(f.right - 50, yA, 50);
        l.FBody = LineRect{0, yA - 5, 8000, yA + 5};
        break;
      case 30:
        l.Frec[0] = SquareAround(xA, f.top, 50);
        l.FBody = LineRect{xA - 5, -5, xA + 5, f.height + 5};
        break;
      default:
        l.Frec[0] = SquareAround(xA, yA, 25);
        l.FBody = SquareAround(xA, yA, 100);
        break;
    }
    return;
  }
  if (count == 2) {
    const int xB = a[1].x(), yB = a[1].y();
    const int mx = (xA + xB) / 2, my = (yA + yB) / 2;
    // Eight handles go round the A-B box from A: corners and edge midpoints. For example, A(10,20)
    // and B(30,60) give midpoints at x 20 and y 40.
    const std::array<QPoint, 8> centres = {QPoint(xA, yA), QPoint(mx, yA), QPoint(xB, yA), QPoint(xB, my),
                                           QPoint(xB, yB), QPoint(mx, yB), QPoint(xA, yB), QPoint(xA, my)};
    for (size_t j = 0; j < centres.size(); ++j) l.Frec[j] = SquareAround(centres[j].x(), centres[j].y(), 5);
    // Pixels of both corners belong to the body, whichever way A-B runs.
    l.FBody = LineRect{std::min(xA, xB), std::min(yA, yB), std::max(xA, xB) + 1, std::max(yA, yB) + 1};
    return;
  }
  // Three anchors get one handle each, and the body is their bounding box, widened by one pixel on
  // the right and bottom as for two anchors.
  for (size_t j = 0; j < 3; ++j) l.Frec[j] = SquareAround(a[j].x(), a[j].y(), 5);
  l.FBody = LineRect{std::min({a[0].x(), a[1].x(), a[2].x()}), std::min({a[0].y(), a[1].y(), a[2].y()}),
                     std::max({a[0].x(), a[1].x(), a[2].x()}) + 1, std::max({a[0].y(), a[1].y(), a[2].y()}) + 1};
}

LineRect Shifted(const LineRect& r, QPoint by) {
  return LineRect{r.Left + by.x(), r.Top + by.y(), r.Right + by.x(), r.Bottom + by.y()};
}

// Width and height are one less than the LineRect's, so the 1-pixel stroke covers Left to Right-1
// and stays within the rect's pixels.
QRect Outline(const LineRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1); }

// Lime handles, then the dotted fuchsia frame (window pixels).
void DrawSelection(QPainter& p, const XXLine& l, const std::array<LineRect, 8>& handles, const Anchors& a) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 255, 0), 1));
  for (const LineRect& r : handles) {
    if (!r.Empty()) p.drawRect(Outline(r));
  }
  p.setPen(QPen(QColor(255, 0, 255), 1, Qt::DotLine));
  const int count = std::clamp(l.FPointCount, 1, 3);
  // The dotted frame is the single handle for one anchor, the A-B box for two, and the triangle
  // through the anchors for three.
  if (count == 1) {
    p.drawRect(Outline(handles[0]));
  } else if (count == 2) {
    p.drawRect(QRect(QPoint(std::min(a[0].x(), a[1].x()), std::min(a[0].y(), a[1].y())),
                     QPoint(std::max(a[0].x(), a[1].x()), std::max(a[0].y(), a[1].y()))));
  } else {
    p.drawPolygon(a.data(), 3);
  }
}

}  // namespace

void DrawUserLines(QPainter& p, ChartWindow& w, const WindowScale& g, QPoint origin, const QFont& font) {
  if (!w.FShowLine || w.FLine.empty()) return;
  LineFrame f;
  f.left = g.Ls;
  f.right = g.width - g.Rs + 1;
  f.top = g.T;
  f.bottom = g.height - g.B;
  f.max = g.max;
  f.min = g.min;
  f.plotHeight = g.PlotHeight();
  // f.u is price per plot pixel; it is zero when the plot has no height, so nothing divides by
  // zero.
  f.u = f.plotHeight > 0 ? static_cast<float>((g.max - g.min) / f.plotHeight) : 0.0f;
  f.s = g.s;
  f.snapLeft = g.Ls;
  f.height = g.height;
  const double half = g.P / 2;
  const int first = g.nLeft;

  const LineFonts fonts(font);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  for (auto& owned : w.FLine) {
    XXLine& l = *owned;
    // Only lines of the window's current period are drawn and get fresh hit areas; the others keep
    // the Frec and FBody they had.
    if (l.Fweek != w.ZhouQi) continue;
    Anchors a;
    // Type 51 maps only its first anchor, and its other two slots repeat A's pixel; every other
    // type maps all three.
    const int mapped = l.FType == 51 ? 1 : 3;
    for (int k = 0; k < 3; ++k) {
      const size_t i = static_cast<size_t>(k < mapped ? k : 0);
      // x is the bar's offset from the first shown bar times pixels per bar, plus half of g.P,
      // truncated, past the left margin. For example, s 8, P 6, bar 105 and nLeft 100 give 8*5+3 =
      // 43 pixels past Ls. y is the price above g.min times g.M, up from the plot's bottom.
      const int x = g.Ls + LinePixels(std::trunc(g.s * (static_cast<double>(l.FXX[i]) - first) + half));
      const int y = g.height - g.B - LinePixels(std::trunc((static_cast<double>(l.FYY[i]) - g.min) * g.M));
      a[static_cast<size_t>(k)] = QPoint(x, y);
    }
    HitAreas(l, a, f);
    // The copy is taken before shifting, so the selection is drawn in window pixels while the
    // stored Frec and FBody move by origin into control coordinates for the mouse.
    const std::array<LineRect, 8> handles = l.Frec;
    for (LineRect& r : l.Frec) {
      if (!r.Empty()) r = Shifted(r, origin);
    }
    l.FBody = Shifted(l.FBody, origin);
    LinePainter d(p, l, f, fonts);
    DrawPicture(d, a, true);
    if (l.Bedit) DrawSelection(p, l, handles, a);
  }
  p.restore();
}

// Bars are the pixel distance divided by pixels per bar, truncated; the change is positive when B
// is above A; the percentage is relative to A's price. For example, Top 0, Bottom 200, max 20 and
// min 10 give u 0.05. Then yA 100 and yB 60 give a change of 2, pA 15, 13.33 per cent and a value
// of 17.
std::string RulerText(int xA, int yA, int xB, int yB, const TRect& plot, double max, double min, double scale) {
  const int span = plot.Bottom - plot.Top;
  const double u = span > 0 ? (max - min) / span : 0;
  const int bars = scale > 0 ? LinePixels(std::trunc((xB - xA) / scale)) : 0;
  const double change = u * (yA - yB);
  // Prices at A and B, measured from the plot's top as every other value of
  // the window is.
  const double pA = max - (yA - plot.Top) * u;
  const double value = max - (yB - plot.Top) * u;
  const double percent = pA != 0 ? change / pA * 100 : 0;
  return CFormat("距离 %d,涨跌 %2f,涨幅%.2f％  数值:%.2f", bars, change, percent, value);
}

void DrawLinePreview(QPainter& p, const XXLine& line, int placed, const TRect& plot, double max, double min,
                     double scale, const QFont& font) {
  const QRect rect(QPoint(plot.Left, plot.Top), QPoint(plot.Right, plot.Bottom));
  // A plot with no area draws nothing, not even the dotted frame.
  if (rect.isEmpty()) return;
  const QColor colour = ToQColor(line.FColor);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setClipRect(rect);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour, std::clamp(line.FLineWidth, 1, 64), Qt::DotLine));
  p.drawRect(rect);
  // Before the first press there is nothing to show but where the line
  // will go.
  if (placed <= 0) {
    p.restore();
    return;
  }
  Anchors a;
  // Preview anchors are control pixels already; only the stored y passes through LinePixels.
  for (size_t k = 0; k < 3; ++k) a[k] = QPoint(line.FXX[k], LinePixels(line.FYY[k]));
  const int type = line.FType;
  // Type 32 shows its anchors without boxes.
  if (type != 32) {
    p.setPen(QPen(colour, 1));
    for (const QPoint& pt : a) p.drawRect(QRect(pt.x() - 5, pt.y() - 5, 10, 10));
  }
  LineFrame f;
  f.left = plot.Left;
  f.right = plot.Right;
  f.top = plot.Top;
  f.bottom = plot.Bottom;
  f.max = max;
  f.min = min;
  f.plotHeight = plot.Bottom - plot.Top;
  f.u = f.plotHeight > 0 ? static_cast<float>((max - min) / f.plotHeight) : 0.0f;
  f.s = scale;
  f.snapLeft = plot.Left;
  f.height = f.plotHeight;
  const LineFonts fonts(font);
  LinePainter d(p, line, f, fonts);
  d.UsePen();
  const int xA = a[0].x(), yA = a[0].y(), xB = a[1].x(), yB = a[1].y();
  switch (type) {
    case 9:
      // Type 9 shows a plain A-B segment until two anchors are placed, then its full picture.
      if (placed < 2) {
        d.Line(xA, yA, xB, yB);
      } else {
        DrawPicture(d, a, true);
      }
      break;
    case 5:
    case 6:
      // For types 5 and 6, whether exactly two anchors are placed is passed as DrawPicture's last
      // argument.
      DrawPicture(d, a, placed == 2);
      break;
    case 14:
      d.Line(xA, 0, xA, f.plotHeight + 21);
      d.Line(xB, 0, xB, f.plotHeight + 21);
      d.Line(xA, yA, xB, yB);
      d.Line(xA, static_cast<int>(yA / 2.0 - 21), xB, static_cast<int>(yB / 2.0 - 21));
      break;
    case 29:
      d.Line(f.left, yA, f.right, yA);
      break;
    case 30:
      d.Line(xA, 0, xA, f.plotHeight + 21);
      break;
    case 31:
      d.Line(xA, 0, xA, f.plotHeight + 21);
      d.Text(f.left, yA - 2, CFormat("%6.3f", PriceAt(f, yA)), colour);
      break;
    case 32: {
      d.Line(xA, yA, xB, yB);
      // Drawn as the axis numbers are: shifted right by a point's width, the
      // digits after the first point a pixel smaller.
      const QString text = QString::fromStdString(RulerText(xA, yA, xB, yB, plot, max, min, scale));
      QFont smaller = font;
      // The smaller size is one pixel less, but at least 1, also when the font has no pixel size
      // and pixelSize() returns -1.
      smaller.setPixelSize(std::max(font.pixelSize(), 2) - 1);
      const QFontMetrics fm(font);
      int x = (xA + xB) / 2 + fm.horizontalAdvance(QLatin1Char('.'));
      // The text up to and including the first '.' is drawn in the chart font; the rest follows it
      // directly in the smaller font.
      const qsizetype dot = text.indexOf(QLatin1Char('.'));
      const QString head = dot < 0 ? text : text.left(dot + 1);
      p.setPen(QColor(0, 255, 0));
      p.setFont(font);
      p.drawText(x, yA + fm.ascent(), head);
      if (dot >= 0) {
        x += fm.horizontalAdvance(head);
        p.setFont(smaller);
        p.drawText(x, yA + fm.ascent(), text.mid(dot + 1));
      }
      break;
    }
    // Types 22 to 24 preview only the dotted frame and the anchor boxes.
    case 22:
    case 23:
    case 24:
      break;
    default:
      DrawPicture(d, a, true);
      break;
  }
  p.restore();
}

}  // namespace tessaly
