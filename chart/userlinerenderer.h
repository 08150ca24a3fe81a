#pragma once
// Painting of user-drawn lines with a QPainter: the stored lines of a window
// (drawn by the window renderer after its candles and output lines) and the
// preview of the line being placed (drawn by the control over its windows).
//
// A stored line keeps bars and prices; every paint maps them through the
// window's current geometry, so a line stays on its bars and prices through
// scrolling, zooming and changes of the value range. The paint also stores
// each line's handles and body (Frec, FBody) in control coordinates, which
// is where the mouse hit-tests them. Nothing here changes a line's anchors.
#include <QFont>
#include <QPoint>

#include "chart/windowscale.h"
#include "chart/xxline.h"
#include "formula/tgs.h"

class QPainter;

namespace tessaly {

class ChartWindow;

// The lines of w drawn in its current period, when w.FShowLine is on. g is
// the geometry of the paint (its value range set), origin the window's
// top-left in the control, font the chart font (labels of the level tools).
void DrawUserLines(QPainter& p, ChartWindow& w, const WindowScale& g, QPoint origin, const QFont& font);

// The line being placed: `line` holds its anchors as control pixels,
// `placed` anchors are set. plot is the window's FRect, max and min its
// value range, scale the control's pixels per bar; everything is drawn in
// control coordinates and clipped to the plot.
void DrawLinePreview(QPainter& p, const XXLine& line, int placed, const TRect& plot, double max, double min,
                     double scale, const QFont& font);

// The texts of the pictures (exposed for tests).
// Type 32's ruler: distance in bars, change, change in per cent, value.
std::string RulerText(int xA, int yA, int xB, int yB, const TRect& plot, double max, double min, double scale);

}  // namespace tessaly
