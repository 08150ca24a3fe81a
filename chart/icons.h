#pragma once
// The chart's pictures, kept as resources (resources/icons, drawn by
// resources/make_icons.py): the 16 x 16 icons "IC1" ... "IC41" of DRAWICON,
// "IC100" (the split/dividend mark under a bar), the formula tree's "GS92" and
// "GS93" and the drawing cursor "BB".
#include <QCursor>
#include <QImage>

namespace tessaly {

// The icon "IC" + n; a null image when there is no such resource.
const QImage& ChartIcon(int n);

// The formula tree's node pictures by their image index: 92 a category,
// 93 a formula; a null image for any other index.
const QImage& FormulaTreeIcon(int index);

// The cursor of user-line drawing (the application's cursor 1000), its hot
// spot at the pencil's tip.
QCursor DrawingCursor();

}  // namespace tessaly
