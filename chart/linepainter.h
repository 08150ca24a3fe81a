#pragma once
// Internal to the painting of user lines: the frame a line's picture is
// drawn in and the painter of one picture, shared by the stored lines of a
// window (window pixels) and the preview of the line being placed (control
// pixels). Not part of the chart's interface.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <array>
#include <string>

#include "chart/xxline.h"

namespace tessaly {

using Anchors = std::array<QPoint, 3>;

// Stored anchors may lie anywhere (a file, a long scroll): their pixels are
// kept where int arithmetic on them stays safe, and far off the plot.
int LinePixels(double v);

// The plot a picture is drawn in, and the value range spread over it.
struct LineFrame {
  int left = 0, top = 0, right = 0, bottom = 0;  // the plot
  double max = 0, min = 0;
  float u = 0;          // value per pixel, single precision
  int plotHeight = 0;
  double s = 1;         // pixels per bar
  int snapLeft = 0;     // where the bar slots start
  int height = 0;       // the window's height (type 30's body)
};

// The value at a pixel row.
double PriceAt(const LineFrame& f, int y);
// The pixel row of a value; false when the range is empty.
bool RowOf(const LineFrame& f, double price, int* y);

// The chart font and its metrics, made once per paint.
struct LineFonts {
  explicit LineFonts(const QFont& f) : font(f), fm(f) {}
  QFont font;
  QFontMetrics fm;
};

// A solid one-pixel segment written straight into an RGB32 picture:
// clipped to the picture, then stepped pixel by pixel.
void DirectSegment(QImage& img, int x1, int y1, int x2, int y2, QRgb rgb);

// Draws the parts of one line's picture with the record's pen and colour.
class LinePainter {
 public:
  LinePainter(QPainter& painter, const XXLine& line, const LineFrame& frame, const LineFonts& fonts);

  QPainter& p;
  const XXLine& l;
  const LineFrame& f;
  const QFont& font;
  const QFontMetrics& fm;
  QPen pen;        // the record's
  QColor colour;   // the record's, for the texts
  QImage* direct;  // the picture when thin solid lines go straight into it

  int th() const { return fm.height(); }  // the height of a text line
  // A segment with the current pen.
  void Line(int x1, int y1, int x2, int y2);
  // A label with its top-left corner at (x, y); the line pen stays.
  void Text(int x, int y, const std::string& s, const QColor& c);
  // Text broken at its line breaks inside the square of half-size h around
  // (x, y), from its top-left corner, clipped to it, in the record's size.
  void TextBox(int x, int y, int h, const std::string& s);
  void UsePen() { p.setPen(pen); }
  void UseDotted(const QColor& c, int width = 1) { p.setPen(QPen(c, width, Qt::DotLine)); }
  void HLine(int y) { Line(f.left, y, f.right, y); }
  void VLine(int x) { Line(x, f.top, x, f.bottom); }
  // A horizontal line across the plot with a label above it at its left.
  void Labelled(int y, const std::string& label);
  // A level: drawn only strictly inside the plot, labelled with its per
  // cent and its price; the pen is the caller's.
  void Level(double price, double percent);
  // The ray from a through q, ending where it leaves the plot: on the top
  // edge when q is above a, else the bottom edge, moved to the left or
  // right edge when it leaves there first. A horizontal ray runs to the
  // left or right edge; a vertical one (or q = a) is no ray.
  bool RayEnd(QPoint a, QPoint q, QPoint* end) const;
  void Ray(QPoint a, QPoint q);
  // The line y = k x + b from the plot top to its bottom, each end moved to
  // the left or right edge when it lies beyond it. A slope of 0 is the
  // horizontal line across the plot.
  void FullLine(float k, double b);
  // x on the centre of its bar slot (less one pixel).
  int Snap(int x) const;
};

// The picture of a line from its anchor pixels (linepictures.cpp).
// parallels: types 5 and 6 draw the lines through C.
void DrawPicture(LinePainter& d, const Anchors& a, bool parallels);

}  // namespace tessaly
