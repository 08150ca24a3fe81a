#pragma once
// Background gradients: the control's FillStyle (from FillColor to Color)
// and the DRAWGBK fill of a plot.
#include <QColor>
#include <QRect>

#include "chart/chartenums.h"

class QImage;
class QPainter;

namespace tessaly {

// Fills r from colour a to colour b in the given direction, each channel
// changing linearly and rounded to the nearest integer: wLeft/wRight/wTop/
// wBottom one line of pixels at a time from the named side; the four corner
// styles pixel by pixel by the distance from that corner over the diagonal;
// wCenter in nested rectangles from the centre outward. wNone fills with b.
void FillGradient(QPainter& p, const QRect& r, const QColor& a, const QColor& b, BackStyle style);

}  // namespace tessaly
