// TGP: the keyboard — the keyboard cursor, zoom, Enter's date, the window
// count, the user-line keys, Tab's placeholder program — and focus loss.
//
// The keyboard cursor is cury = -2 with curx a bar index of the price
// window (the time-share price window in the time-share mode); each paint
// limits it to the visible bars and leaves the bar it drew in FCurLeft,
// which is where the next key starts.
#include <QCursor>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "chart/hintwin.h"
#include "chart/tgp.h"
#include "formula/formulafile.h"

namespace tessaly {
namespace {

constexpr double kZoomIn = 1.05, kZoomOut = 0.95;
constexpr double kMinScale = 0.22;  // pixels per bar
constexpr int kMinBarsShown = 6;
constexpr int kFsCountStep = 10;
// The price window's formula is parked under this name while Tab shows
// the placeholder program.
constexpr const char* kPlaceholder = "test";

}  // namespace

bool TGP::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

void TGP::KeyboardCursor(bool left) {
  ChartWindow* w = FShowFs ? FS_Main.get() : K_Main;
  const int n = w->getdatalen();
  // Without a cursor on the chart there is no bar to start from: the keys
  // start as they do with the cross-hair off.
  const bool fromCursor = ShowCursor() && !(curx == -1 && cury == -1);
  int bar;
  if (fromCursor) {
    bar = w->FCurLeft;
  } else {
    ShowInfoPanel(true);
    bar = left ? n - 1 : (FShowFs ? 0 : FLeftBar);
  }

  if (left) {
    if (FShowFs) {
      bar = std::min(bar, FfsCount - 1);
      if (fromCursor) --bar;
    } else {
      bar = std::min(bar, n - 1) - 1;
      if (bar < FLeftBar && FLeftBar > 0) --FLeftBar;
    }
    bar = std::max(bar, 0);
  } else if (FShowFs) {
    if (bar < std::min(n, FfsCount) - 1) ++bar;
  } else if (bar < n - 1) {
    ++bar;
    // Scrolled when the bar's slot ends beyond the plot (the control's
    // width less the right strip, if any), so the cursor never walks off
    // the bars shown.
    const int Ls = K_Main->ShowLeft ? FBarWidth : 0;
    const int Rs = K_Main->ShowRight ? FBarWidth : 0;
    const double slotEnd = std::trunc((bar - FLeftBar) * FScale + FScale) + Ls;
    if (slotEnd > width() - Rs) ++FLeftBar;
  }

  cury = -2;
  curx = bar;
  FCurWindow = w;
  SetShowCursor(true);
}

void TGP::ToggleTestProgram() {
  const std::filesystem::path root = FProgramFolder.empty() ? std::filesystem::path(".") : FProgramFolder;
  const std::filesystem::path file = ResolvePath(root, "temp\\" + objectName().toStdString() + "K_Main.ydm");
  if (K_Main->pgs.compare(0, 4, kPlaceholder) != 0) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    // A formula that cannot be parked is not replaced: it would be lost.
    if (!WriteWholeFileAtomic(file, Utf8ToGb18030(K_Main->pgs), &error)) {
      if (FPrompter != nullptr) FPrompter->error(error);
      return;
    }
    ReportRun(K_Main, K_Main->SetProgText(kPlaceholder, std::string()));
  } else {
    std::string bytes;
    if (ReadWholeFile(file, &bytes, nullptr, kMaxFormulaFileBytes)) {
      ReportRun(K_Main, K_Main->SetProgText(DecodeAnsiFile(bytes), std::string()));
    }
  }
  Repaint();
}

void TGP::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if (mods == Qt::AltModifier && key >= Qt::Key_0 && key <= Qt::Key_9) {
    const int digit = key - Qt::Key_0;
    SetTechWindows(digit == 0 ? 10 : digit);
    return;
  }
  if (mods == Qt::ControlModifier && key == Qt::Key_A) {
    SelectAllLines();
    Repaint();
    return;
  }
  if ((mods & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      if (!ShowCursor() || FShowFs) {
        QWidget::keyPressEvent(event);
        return;
      }
      const int bar = K_Main->FCurLeft;
      const Tbian* date = K_Main->GetBian("date");
      const Tbian* close = K_Main->GetBian("close");
      if (date == nullptr || close == nullptr) break;
      if (bar > 0 && bar < GetDataLength() && bar < date->len && bar < close->len) {
        emit OnGPDate(this, static_cast<int>(std::trunc(date->value[bar])), close->value[bar]);
      }
      break;
    }
    case Qt::Key_Up:
      if (FShowFs) {
        if (FS_Main->getdatalen() < FfsCount) SetfsCount(FfsCount - kFsCountStep);
      } else if (FScale * kMinBarsShown < width()) {
        FScale *= kZoomIn;
        Repaint();
      }
      break;
    case Qt::Key_Down:
      if (FShowFs) {
        if (FfsCount < FS_Main->getdatalen() * 10) SetfsCount(FfsCount + kFsCountStep);
      } else {
        const double s = std::max(FScale * kZoomOut, kMinScale);
        if (s != FScale) {
          FScale = s;
          Repaint();
        }
      }
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (!FShowHint) {
        QWidget::keyPressEvent(event);
        return;
      }
      KeyboardCursor(key == Qt::Key_Left);
      break;
    case Qt::Key_Delete:
      DeleteSelectedLines();
      Repaint();
      break;
    case Qt::Key_Tab:
      ToggleTestProgram();
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
}

void TGP::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // A popup (the control's own menu) borrows the keys and gives them back
  // when it closes: the chart has not lost the user's attention. It does
  // take the release of the press that opened it.
  if (event->reason() == Qt::PopupFocusReason) {
    DropPress(mapFromGlobal(QCursor::pos()));
    return;
  }
  for (auto& w : GS) w->Focus = false;
  FS_Main->Focus = FS_VOL->Focus = false;
  // The panel may take the focus (it is dragged about): the cursor it
  // shows stays.
  if (FHint == nullptr || !FHint->isActiveWindow()) {
    HintHide();
    curx = cury = -1;
  }
  MPress = QPoint(-1, -1);
  ReDraw();
}

}  // namespace tessaly
