// DrawLine: the order of a window's paint and the helpers every drawing kind
// shares (texts, axis numbers, shading strips, segments).
#include "chart/windowrenderer.h"

#include <QPainter>
#include <cmath>

#include "base/cformat.h"
#include "chart/renderpass.h"
#include "chart/userlinerenderer.h"
#include "formula/builtins/operand.h"

namespace tessaly {
namespace {

// compare clips the count to the length of s, so a string shorter than p compares unequal and
// gives false without reading past its end.
bool StartsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

// Candles come first whenever the window draws them: the formula's own
// entries are drawn over them.
std::vector<LineEntry> CollectEntries(ChartWindow& w, bool* closeDots) {
  // One slot more than LineName holds leaves room for the automatic candle entry that may be
  // placed ahead of the formula's entries.
  std::vector<LineEntry> entries;
  entries.reserve(w.LineName.size() + 1);
  *closeDots = false;
  // showk 1 always asks for candles, -1 asks for them only in the main window, and any other value
  // never does.
  const bool wantsCandles = w.showk == 1 || (w.showk == -1 && w.Main);
  if (wantsCandles) {
    // Candles need all four price series; with only a close series the window gets close dots
    // instead.
    const bool four = w.GetBian("high") != nullptr && w.GetBian("low") != nullptr &&
                      w.GetBian("open") != nullptr && w.GetBian("close") != nullptr;
    if (four) {
      // When the formula's first output line is itself a drawkline entry, no automatic one is
      // added, so the candles are not drawn twice.
      if (w.LineName.empty() || !StartsWith(w.LineName.front(), "drawkline=")) {
        LineEntry k;
        k.kind = "drawkline";
        k.args = {"high", "open", "low", "close"};
        entries.push_back(std::move(k));
      }
    } else {
      *closeDots = w.GetBian("close") != nullptr;
    }
  }
  // Output lines that ParseLineEntry rejects are left out of the list and so are neither drawn nor
  // given a title value.
  for (const std::string& text : w.LineName) {
    LineEntry e;
    if (ParseLineEntry(text, &e)) entries.push_back(std::move(e));
  }
  return entries;
}

// Dispatches on the entry's kind word; a kind not listed here draws nothing.
void DrawEntry(RenderPass& r, const LineEntry& e) {
  const std::string& k = e.kind;
  if (k == "drawkline") {
    DrawCandles(r, e);
  } else if (k == "syline") {
    DrawSyline(r, e);
  } else if (k == "stickline" || k == "stickbar" || k == "partline" || k == "ployline") {
    DrawShapes(r, e);
  } else if (k == "drawtext" || k == "drawnumber" || k == "drawtext_fix" || k == "drawnumber_fix") {
    DrawTexts(r, e);
  } else if (k == "drawicon" || k == "drawbmp" || k == "drawgbk" || k == "drawrectrel") {
    DrawPictures(r, e);
  } else if (k == "drawband") {
    DrawBand(r, e);
  } else if (k == "twr") {
    DrawTower(r, e);
  } else if (k == "btx") {
    DrawBtx(r, e);
  }
}

}  // namespace

// A pixel size below 1 becomes 1, so a computed size such as 0 still gives a usable font.
QFont ChartFont(const QFont& base, int pixelSize) {
  QFont f = base;
  f.setPixelSize(std::max(pixelSize, 1));
  return f;
}

// The result stays not ok for empty text or text ResolveOperand cannot resolve; a series operand
// leaves constant at its default, and the constant is copied only when there is no series.
DrawOperand ResolveDrawOperand(ChartWindow& w, const std::string& text) {
  DrawOperand o;
  if (text.empty()) return o;
  Operand value;
  if (!ResolveOperand(w, text, &value)) return o;
  o.series = value.series;
  if (value.series == nullptr) o.constant = value.constant;
  o.ok = true;
  return o;
}

// smallFont is one pixel smaller than font, with the base counted as at least 2: size 12 gives 11,
// and a font with no pixel size (pixelSize() -1) gives max(-1, 2) - 1 = 1.
RenderPass::RenderPass(QPainter& painter, ChartWindow& window, const DrawParams& params,
                       WindowRenderer::Caches& c)
    : p(painter),
      w(window),
      d(params),
      caches(c),
      font(params.font),
      smallFont(ChartFont(params.font, std::max(params.font.pixelSize(), 2) - 1)),
      fm(font),
      smallFm(smallFont) {
  // Direct pixel writes treat each image row as an array of QRgb, so only these three 32-bit
  // formats qualify.
  if (p.device() != nullptr && p.device()->devType() == QInternal::Image) {
    QImage* img = static_cast<QImage*>(p.device());
    if (img->format() == QImage::Format_RGB32 || img->format() == QImage::Format_ARGB32 ||
        img->format() == QImage::Format_ARGB32_Premultiplied) {
      image = img;
    }
  }
  // Direct writes use window pixel coordinates as image coordinates, which holds only when the
  // painter applies no transform.
  direct = image != nullptr && p.transform().isIdentity();
  if (direct) {
    bits = image->bits();
    bytesPerLine = image->bytesPerLine();
  }
  // The advance tables cover characters 32 to 127 and are rebuilt only when the font's key differs
  // from the one they were built for, so repeated paints with one font reuse them.
  const QString key = font.key();
  if (caches.advanceFont != key) {
    for (int ch = 32; ch < 128; ++ch) {
      caches.advance[static_cast<size_t>(ch)] = fm.horizontalAdvance(QChar(ch));
      caches.smallAdvance[static_cast<size_t>(ch)] = smallFm.horizontalAdvance(QChar(ch));
    }
    caches.advanceFont = key;
  }
}

// y is the top of the text line; adding the ascent gives the baseline drawText expects. The
// returned width comes from the cached tables, not from the painter.
int RenderPass::Text(int x, int y, const QString& s, const QColor& c) {
  p.setFont(font);
  p.setPen(c);
  p.drawText(x, y + fm.ascent(), s);
  return Advance(s);
}

// Sums cached per-character advances; as soon as one character is 128 or above, the whole string
// is measured by the matching QFontMetrics instead.
int RenderPass::Advance(const QString& s, bool small) const {
  const auto& table = small ? caches.smallAdvance : caches.advance;
  int width = 0;
  for (QChar ch : s) {
    if (ch.unicode() >= 128) return (small ? smallFm : fm).horizontalAdvance(s);
    width += table[ch.unicode()];
  }
  return width;
}

// The integer part and the dot are measured in the normal font and the decimals in the small one:
// "12.34" is Advance("12.") + Advance("34", true).
int RenderPass::NumberWidth(const QString& s) const {
  qsizetype dot = s.indexOf('.');
  if (dot < 0) return Advance(s);
  return Advance(s.left(dot + 1)) + Advance(s.mid(dot + 1), true);
}

// Without a dot the text is drawn whole in the normal font; otherwise the part up to the dot is
// drawn first and the decimals follow at x + w1.
int RenderPass::Number(int x, int y, const QString& s, const QColor& c) {
  qsizetype dot = s.indexOf('.');
  if (dot < 0) return Text(x, y, s, c);
  int w1 = Text(x, y, s.left(dot + 1), c);
  p.setFont(smallFont);
  // The smaller digits share the baseline of the larger ones.
  p.drawText(x + w1, y + fm.ascent(), s.mid(dot + 1));
  p.setFont(font);
  return w1 + Advance(s.mid(dot + 1), true);
}

// A shading strip fades each column k to 1 - k / width of the colour: width 4 and red 200 give
// 200, 150, 100, 50. A cached strip matches on colour and width when it is at least as tall as the
// window; the returned reference holds only until a later Strip call adds an entry.
const QImage& RenderPass::Strip(const QColor& c, int width) {
  const QRgb rgb = c.rgb();
  const int height = std::max(g.height, 1);
  for (auto& s : caches.strips) {
    if (s.colour == rgb && s.width == width && s.image.height() >= height) return s.image;
  }
  QImage img(width, height, QImage::Format_RGB32);
  for (int k = 0; k < width; ++k) {
    const double f = 1.0 - static_cast<double>(k) / width;
    const QRgb col = qRgb(static_cast<int>(std::lround(c.red() * f)), static_cast<int>(std::lround(c.green() * f)),
                          static_cast<int>(std::lround(c.blue() * f)));
    for (int y = 0; y < height; ++y) reinterpret_cast<QRgb*>(img.scanLine(y))[k] = col;
  }
  // A handful of colours and widths per paint; old sizes are dropped.
  if (caches.strips.size() > 32) caches.strips.clear();
  caches.strips.push_back({rgb, width, std::move(img)});
  return caches.strips.back().image;
}

// The span is ordered and clamped to -1 ... height, so y1 = 50, y2 = 10 gives rows 10 to 50 (41
// rows).
void RenderPass::ShadedBar(int x, int width, int y1, int y2, const QColor& c) {
  const int top = std::max(std::min(y1, y2), -1);
  const int bottom = std::min(std::max(y1, y2), g.height);
  if (bottom < top || width < 1) return;
  const QImage& s = Strip(c, width);
  if (direct) {
    // Every row of a strip is the same: copy its first row.
    const QRect area = QRect(x, top, width, bottom - top + 1) & clip;
    if (area.isEmpty()) return;
    // Offsetting the source by area.left() - x keeps the gradient aligned when the clip cuts off
    // the bar's left part.
    const QRgb* src = reinterpret_cast<const QRgb*>(s.constScanLine(0)) + (area.left() - x);
    for (int y = area.top(); y <= area.bottom(); ++y) {
      std::copy(src, src + area.width(), Row(y) + area.left());
    }
    return;
  }
  // The painter path draws at most as many rows as the strip holds.
  p.drawImage(QPoint(x, top), s, QRect(0, 0, width, std::min(bottom - top + 1, s.height())));
}

// The same ordering and clamping as ShadedBar, with a flat colour.
void RenderPass::FillRows(int x, int width, int y1, int y2, const QColor& c) {
  const int top = std::max(std::min(y1, y2), -1);
  const int bottom = std::min(std::max(y1, y2), g.height);
  if (bottom < top || width < 1) return;
  Fill(QRect(x, top, width, bottom - top + 1), c);
}

// A box of width 2 or less, or fewer than 3 rows tall, is filled with the frame colour alone.
// Otherwise width 5 from rows 10 to 20 gets frame rows 10 and 20, frame columns x and x + 4 on
// rows 11 to 19, and a fill 3 pixels wide between them.
void RenderPass::FramedBox(int x, int width, int y1, int y2, const QColor& frame, const QColor& fill) {
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (width < 1) return;
  if (width <= 2 || bottom - top < 2) {
    Fill(QRect(x, top, width, bottom - top + 1), frame);
    return;
  }
  Fill(QRect(x, top, width, 1), frame);
  Fill(QRect(x, bottom, width, 1), frame);
  Fill(QRect(x, top + 1, 1, bottom - top - 1), frame);
  Fill(QRect(x + width - 1, top + 1, 1, bottom - top - 1), frame);
  Fill(QRect(x + 1, top + 1, width - 2, bottom - top - 1), fill);
}

// Direct writes bypass the painter's clip, so they are limited to the clip field, which SetClip
// and ClearClip keep in step with the painter.
void RenderPass::Fill(const QRect& rect, const QColor& c) {
  if (!direct) {
    p.fillRect(rect, c);
    return;
  }
  const QRect area = rect & clip;
  if (area.isEmpty()) return;
  const QRgb rgb = c.rgb();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* line = Row(y) + area.left();
    std::fill(line, line + area.width(), rgb);
  }
}

// Both clips are set: the painter's for painter drawing and the clip field, limited to the window,
// for direct writes.
void RenderPass::SetClip(const QRect& rect) {
  p.setClipRect(rect);
  clip = rect & QRect(0, 0, g.width, g.height);
}

void RenderPass::ClearClip() {
  p.setClipping(false);
  clip = QRect(0, 0, g.width, g.height);
}

// Horizontal and vertical lines written directly set only even coordinates (a start at 7 begins at
// 8), so dots of different lines fall on the same pixels; slanted lines always use the painter's
// dotted pen.
void RenderPass::Dotted(int x1, int y1, int x2, int y2, const QColor& c) {
  if (!direct) {
    p.setPen(QPen(c, 1, Qt::DotLine));
    p.drawLine(x1, y1, x2, y2);
    return;
  }
  const QRgb rgb = c.rgb();
  if (y1 == y2) {
    if (y1 < clip.top() || y1 > clip.bottom()) return;
    QRgb* line = Row(y1);
    const int from = std::max(std::min(x1, x2), clip.left()), to = std::min(std::max(x1, x2), clip.right());
    for (int x = from + (from & 1); x <= to; x += 2) line[x] = rgb;
  } else if (x1 == x2) {
    if (x1 < clip.left() || x1 > clip.right()) return;
    const int from = std::max(std::min(y1, y2), clip.top()), to = std::min(std::max(y1, y2), clip.bottom());
    for (int y = from + (from & 1); y <= to; y += 2) Row(y)[x1] = rgb;
  } else {
    p.setPen(QPen(c, 1, Qt::DotLine));
    p.drawLine(x1, y1, x2, y2);
  }
}

// A slanted High segment on an image is blended straight into its pixels: the painter's
// translation is read from where it maps (0, 0) and added to the endpoints, and blending is
// limited to the plot columns over the full height. Vertical segments and other devices go through
// the painter.
void RenderPass::Segment(int x1, int y1, int x2, int y2, const QColor& c) {
  if (w.High && image != nullptr && x1 != x2) {
    const QPointF off = p.transform().map(QPointF(0, 0));
    const int dx = static_cast<int>(off.x()), dy = static_cast<int>(off.y());
    QRect clip = QRect(g.Ls + dx, dy, g.PlotWidth(), g.height) & image->rect();
    BlendSegment(*image, clip, x1 + dx, y1 + dy, x2 + dx, y2 + dy, c.rgb());
    return;
  }
  p.setPen(QPen(c, pen.width, pen.style));
  // Anti-aliasing is switched on only for this line and off again so later drawing is unaffected.
  p.setRenderHint(QPainter::Antialiasing, w.High);
  p.drawLine(x1, y1, x2, y2);
  p.setRenderHint(QPainter::Antialiasing, false);
}

// One point is drawn as a dot and an empty list draws nothing.
void RenderPass::Polyline(const std::vector<QPoint>& pts, const QColor& c) {
  if (pts.size() < 2) {
    if (pts.size() == 1) {
      p.setPen(QPen(c, pen.width, pen.style));
      p.drawPoint(pts.front());
    }
    return;
  }
  // With High each piece goes through Segment, so it gets the same blended drawing as single
  // segments.
  if (w.High) {
    for (size_t i = 1; i < pts.size(); ++i) Segment(pts[i - 1].x(), pts[i - 1].y(), pts[i].x(), pts[i].y(), c);
    return;
  }
  p.setPen(QPen(c, pen.width, pen.style));
  p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
}

WindowRenderer::WindowRenderer() : caches_(std::make_unique<Caches>()) {}
WindowRenderer::~WindowRenderer() = default;

// The scale is computed first and stored in the pass so every helper shares it; the window's paint
// results are written before anything is drawn, and LocateCursor runs once the visible bars are
// known.
void WindowRenderer::DrawLine(QPainter& p, ChartWindow& w, const DrawParams& d) {
  RenderPass r(p, w, d, *caches_);
  r.timeShare = w.ShowFs;
  r.N = w.getdatalen();
  ScaleInput in;
  in.width = p.device()->width();
  in.height = p.device()->height();
  // The margins are measured in lines of the pass's normal font.
  in.t = r.fm.height();
  in.showTop = w.ShowTop;
  in.showBottom = w.ShowBottom;
  in.showLeft = w.ShowLeft;
  in.showRight = w.ShowRight;
  in.timeShare = w.ShowFs;
  in.barWidth = w.FBarWidth;
  in.fsCount = w.FfsCount;
  in.scale = d.scale;
  in.firstBar = d.firstBar;
  in.bars = r.N;
  r.g = MakeWindowScale(in);
  const WindowScale& g = r.g;
  // The direct-write clip starts as the whole window.
  r.clip = QRect(0, 0, g.width, g.height);

  // FRect is the plot area in control coordinates: the origin plus the margins, with right and
  // bottom one past the last pixel.
  w.FRect = TRect{d.origin.x() + g.Ls, d.origin.y() + g.T, d.origin.x() + g.width - g.Rs + 1,
                  d.origin.y() + g.height - g.B + 1};
  w.FSCALE = static_cast<float>(g.s);
  w.FLeftBar = g.nLeft;
  w.nLeft = g.nLeft;
  w.nRight = g.nRight;
  w.FCurLeft = 0;
  w.FCurValue = static_cast<float>(kEmptyValue);
  LocateCursor(r);

  // Everything the helpers change on the painter (pen, brush, font, clip, hints) is undone by
  // restore at the end.
  p.save();
  p.setBrush(Qt::NoBrush);
  DrawTitle(r);
  DrawFrameAndGrid(r);

  bool closeDots = false;
  std::vector<LineEntry> entries = CollectEntries(w, &closeDots);
  // The value range and everything drawn against it need a plot wider than the right strip, at
  // least 5 rows between the margins and at least one bar; otherwise only the title, frame and
  // grid are painted.
  if (g.PlotWidth() > g.Rs && g.height >= g.T + g.B + 5 && r.N > 0) {
    ComputeRange(r, entries);
    DrawAxisLabels(r);
    r.ranged = true;
  }
  if (r.ranged) {
    const QRect plot(g.Ls, 0, g.PlotWidth(), g.height);
    if (closeDots) {
      r.SetClip(plot);
      DrawCloseDots(r);
      r.ClearClip();
    }
    bool boxDrawn = false;
    for (size_t i = 0; i < entries.size(); ++i) {
      const LineEntry& e = entries[i];
      // The last-close box goes after a leading drawkline entry and before any other entry:
      // [drawkline, MA] draws it after the candles, [MA] before MA, and with no entries at all it
      // is drawn after the loop.
      if (!boxDrawn && (i > 0 || e.kind != "drawkline")) {
        DrawLastCloseBox(r);
        boxDrawn = true;
      }
      // Each entry's pen comes from its options and is also set on the painter for helpers that
      // draw with the current pen.
      r.pen = PenOfOptions(e.options, &w.ls);
      p.setPen(QPen(r.pen.colour, r.pen.width, r.pen.style));
      p.setBrush(Qt::NoBrush);
      // An entry marked nodraw is not drawn but still gets its title value.
      if (!e.HasOption("nodraw")) {
        r.SetClip(plot);
        DrawEntry(r, e);
        r.ClearClip();
      }
      if (w.ShowTop) DrawTitleValue(r, e, r.pen);
    }
    if (!boxDrawn) DrawLastCloseBox(r);
    if (w.Main && !w.ShowFs && w.FHighLow) DrawHighLow(r);
    DrawTimeMarks(r);
    DrawCrossHair(r);
    DrawUserLines(p, w, g, d.origin, d.font);
  }
  p.restore();
  // last_ keeps this geometry for LastScale.
  last_ = g;
}

}  // namespace tessaly
