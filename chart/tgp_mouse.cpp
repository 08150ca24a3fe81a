// TGP: the mouse — press, move, release, double click and wheel.
//
// MPress is the press position while a button is held and (-1, -1)
// otherwise; FWeiStyle, fixed by the hit test at the press, says what a
// drag does: move the time-share border (wsFSize), move a border between
// K-line windows (wsKSize), or scroll the bars (anything else). A move
// never runs a formula: it repaints the cached picture at most.
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "chart/hintwin.h"
#include "chart/tgp.h"

namespace tessaly {
namespace {

constexpr int kNotch = 120;
// Neither of two neighbouring windows may shrink to this height or less.
constexpr int kMinWindowHeight = 20;

bool IsKLineWindowArea(TWeiStyle a) { return a >= TWeiStyle::wsGS1 && a <= TWeiStyle::wsGS25; }

}  // namespace

void TGP::Press(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (isVisible() && !hasFocus()) setFocus(Qt::MouseFocusReason);
  MPress = pos;
  oldx = pos.x();
  oldy = pos.y();
  // A press of the drawing tool places an anchor and does nothing else; any
  // other press may pick up the user lines under it (ctPan, ctEdit).
  const bool drawing = FCursorType == TCursorType::ctDrawLine;
  LinePress(pos);
  if (drawing) return;

  HitTest(pos.x(), pos.y());
  FlastWindow = FCurWindow;
  if (FWeiStyle == TWeiStyle::wsTab) {
    TabClick(TabAt(pos.x()));
    return;
  }
  if (FWeiStyle == TWeiStyle::wsFS || FWeiStyle == TWeiStyle::wsVol) {
    FS_Main->CurGS = FWeiStyle == TWeiStyle::wsFS;
    FS_VOL->CurGS = !FS_Main->CurGS;
  } else if (IsKLineWindowArea(FWeiStyle)) {
    CURGS = static_cast<int>(FWeiStyle) - static_cast<int>(TWeiStyle::wsGS1);
    MarkCurrent();
  }
  Repaint();
}

void TGP::mousePressEvent(QMouseEvent* event) {
  Press(event);
  event->accept();
}

void TGP::DropPress(const QPoint& pos) {
  if (MPress == QPoint(-1, -1)) return;
  MPress = QPoint(-1, -1);
  if (FCursorType == TCursorType::ctPan || FCursorType == TCursorType::ctEdit) LineRelease(pos);
}

void TGP::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!hasFocus() && !(FHint != nullptr && FHint->isActiveWindow())) return;
  const QPoint pos = event->position().toPoint();
  // A pointer dragged off the control leaves no cursor behind (and its
  // negative rows are not mistaken for the cursor markers -1 and -2).
  if (rect().contains(pos)) {
    curx = pos.x();
    cury = pos.y();
  } else {
    curx = cury = -1;
  }
  const bool held = event->buttons() != Qt::NoButton;
  if (!held) DropPress(pos);

  if (LineMove(pos)) {
    Repaint();
    return;
  }
  if (!held) {
    if (MPress == QPoint(-1, -1)) HitTest(pos.x(), pos.y());
    if (ShowCursor()) Repaint();
    return;
  }
  // A line being drawn or moved keeps the chart where it is.
  if (FCursorType != TCursorType::ctNone) return;

  const int y = pos.y();
  switch (FWeiStyle) {
    case TWeiStyle::wsFSize: {
      const int h = y + FSH - MPress.y();
      if (h > 100 && h < height() * 4 / 5) {
        FSH = h;
        VOLH = height() - h;
        MPress.setY(y);
      }
      break;
    }
    case TWeiStyle::wsKSize: {
      const int r = BorderAt(MPress.y());
      if (r < 0) return;
      const int d = y - MPress.y();
      int& upper = GSH[static_cast<size_t>(r)];
      int& lower = GSH[static_cast<size_t>(r + 1)];
      // The press point follows the border only while the border moves, so
      // a refused step leaves it under the pointer's way back.
      if (upper + d > kMinWindowHeight && lower - d > kMinWindowHeight) {
        upper += d;
        lower -= d;
        MPress.setY(y);
      }
      break;
    }
    case TWeiStyle::wsBSize:
      return;
    default:
      // The time-share windows always start at their first point; a drag
      // there must not shift the hidden K-line view.
      if (FShowFs) return;
      FLeftBar = std::max(0, FLeftBar + (MPress.x() - pos.x()));
      MPress.setX(pos.x());
      break;
  }
  Repaint();
}

void TGP::mouseReleaseEvent(QMouseEvent* event) {
  MPress = QPoint(-1, -1);
  LineRelease(event->position().toPoint());
  event->accept();
}

void TGP::DoubleClickLayout() {
  const int available = AvailableHeight();
  const int n = FTechWindows;
  int& current = GSH[static_cast<size_t>(CURGS)];
  if (available - GSH[0] == current) {
    // Back to the default shares, the remainder left to the background.
    const int share = available / (n + 1);
    GSH[0] = 2 * share;
    for (int i = 1; i < n; ++i) GSH[static_cast<size_t>(i)] = share;
  } else {
    for (int i = 1; i < n; ++i) GSH[static_cast<size_t>(i)] = 0;
    GSH[0] = available / 2;
    current = available - GSH[0];
  }
}

// The platform reports the second press of a double click here instead of
// as a press; it is handled as one after the double click's own work.
void TGP::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || FCursorType == TCursorType::ctPan ||
      FCursorType == TCursorType::ctEdit) {
    Press(event);
    return;
  }
  const QPoint pos = event->position().toPoint();
  const TWeiStyle area = HitTest(pos.x(), pos.y());
  const bool priceWindow = (!FShowFs && area == TWeiStyle::wsGS1) || area == TWeiStyle::wsFS;
  if (FShowHint && priceWindow) {
    if (FHint != nullptr && FHint->BZ) {
      SetShowCursor(false);
    } else {
      ShowInfoPanel(false);
      SetShowCursor(true);
    }
    Press(event);
    return;
  }
  if (!FShowFs && IsKLineWindowArea(area) && area != TWeiStyle::wsGS1) {
    // The first click of the pair made it current already.
    CURGS = static_cast<int>(area) - static_cast<int>(TWeiStyle::wsGS1);
    MarkCurrent();
    DoubleClickLayout();
  }
  Repaint();
  emit ONGPDBClick(this, area);
  Press(event);
}

// One signal per whole notch; the control itself neither scrolls nor zooms.
void TGP::wheelEvent(QWheelEvent* event) {
  event->accept();
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  if ((delta > 0) != (FWheelRest > 0)) FWheelRest = 0;
  FWheelRest += delta;
  while (FWheelRest >= kNotch) {
    FWheelRest -= kNotch;
    emit ONMouseWheelUp(this);
  }
  while (FWheelRest <= -kNotch) {
    FWheelRest += kNotch;
    emit ONMouseWheelDown(this);
  }
}

}  // namespace tessaly
