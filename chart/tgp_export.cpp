// TGP: the exports — the current window's report and table, the pictures
// of the control and of one window, the screen image, and the popup menu's
// commands that write them under fixed names in the program folder.
//
// Every file is written whole through a temporary beside it and a rename,
// so a failed save leaves the file that was there. A picture is encoded in
// memory first for the same reason.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <filesystem>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "chart/chartpainter.h"
#include "chart/fileopener.h"
#include "chart/tgp.h"
#include "chart/windowrenderer.h"

namespace tessaly {
namespace {

// A name made of the control's texts, kept a plain entry of the folder (an
// instrument code with a separator must not reach another folder).
std::string PlainName(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  return name;
}

std::string InProgramFolder(const std::filesystem::path& folder, const std::string& name) {
  const std::filesystem::path root = folder.empty() ? std::filesystem::path(".") : folder;
  return (root / PlainName(name)).string();
}

bool SaveImage(const QImage& image, const char* format, int quality, const std::string& file, std::string* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.save(&buffer, format, quality)) {
    *error = "cannot encode the picture of " + file;
    return false;
  }
  return WriteWholeFileAtomic(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}

// The screen image: 24 bits per pixel, whatever the cache's format.
QImage ScreenImage(const QImage& cache) { return cache.convertToFormat(QImage::Format_RGB888); }

}  // namespace

void TGP::ReportFileError(const std::string& reason) {
  if (FPrompter != nullptr) FPrompter->error(reason);
}

bool TGP::SaveToFile(const std::string& name) {
  std::string error;
  if (CurrentWindow()->SaveToFile(name, &error)) return true;
  ReportFileError(error);
  return false;
}

bool TGP::SaveToExcel(const std::string& name) {
  // A table that cannot be written is reported by the false alone, as the
  // menu's table commands do; the message names only a file that exists.
  if (!CurrentWindow()->SaveToExcel(name, false)) return false;
  if (FPrompter != nullptr) FPrompter->info(name + " 保存完成!");
  return true;
}

bool TGP::SaveToBmpAll(const std::string& file) {
  std::string error;
  if (width() < 10 || height() < 10) {
    ReportFileError("the chart is too small for a picture: " + file);
    return false;
  }
  // The picture is the control without its tab strip and cross-hair. The
  // windows fill the strip's place for it; their heights are put back
  // exactly afterwards (scaling twice could lose a pixel to rounding).
  const bool showTab = FShowTab;
  const Heights heights = GSH;
  const int oldHeight = OLDHD, fsh = FSH, volh = VOLH;
  FShowTab = false;
  curx = cury = -1;
  EnsureLayout();
  painter_->Paint(*this, FCache);
  // The cache has the control's size and is painted all over.
  const QImage picture = FCache.copy();
  FShowTab = showTab;
  GSH = heights;
  OLDHD = oldHeight;
  FSH = fsh;
  VOLH = volh;
  ReDraw();  // the screen shows its tab strip again
  if (SaveImage(picture, "JPEG", 100, file, &error)) return true;
  ReportFileError(error);
  return false;
}

bool TGP::SaveToBmp(const std::string& file) {
  std::string error;
  if (width() < 10 || height() < 10) {
    ReportFileError("the chart is too small for a picture: " + file);
    return false;
  }
  EnsureLayout();
  ChartWindow* w = nullptr;
  int top = 0, h = 0, firstBar = 0;
  if (FShowFs) {
    if (FSH == 0) {
      FSH = height() * 2 / 3;
      VOLH = height() - FSH;
    }
    if (FCurWindow == FS_Main.get()) {
      w = FS_Main.get();
      h = FSH;
    } else {
      w = FS_VOL.get();
      top = FSH;
      h = VOLH;
    }
  } else {
    w = GS[static_cast<size_t>(CURGS)].get();
    for (int i = 0; i < CURGS; ++i) top += GSH[static_cast<size_t>(i)];
    h = GSH[static_cast<size_t>(CURGS)];
    firstBar = FLeftBar;
  }
  if (h <= 0) {
    ReportFileError("the current window has no height: " + file);
    return false;
  }
  QImage picture(width(), h, QImage::Format_RGB32);
  picture.fill(ToQColor(FColor));
  {
    QPainter p(&picture);
    DrawParams d;
    // The window's place in the control, so the plot rectangle it keeps
    // for the mouse stays right after this paint.
    d.origin = QPoint(0, top);
    d.firstBar = firstBar;
    d.cursorY = -1;
    d.cursorX = -1;
    d.scale = FScale;
    d.background = ToQColor(FColor);
    d.textColour = ToQColor(FFontColor);
    d.font = FFont;
    d.programFolder = FProgramFolder;
    WindowRenderer renderer;
    renderer.DrawLine(p, *w, d);
  }
  if (SaveImage(picture, "BMP", -1, file, &error)) return true;
  ReportFileError(error);
  return false;
}

bool TGP::BmpSaveToFile(const std::string& file) {
  if (FCache.isNull()) ReDraw();
  std::string error;
  if (SaveImage(ScreenImage(FCache), "BMP", -1, file, &error)) return true;
  ReportFileError(error);
  return false;
}

void TGP::BmpSaveToclipboard() {
  if (FCache.isNull()) ReDraw();
  if (FCache.isNull()) return;
  QGuiApplication::clipboard()->setImage(ScreenImage(FCache));
}

// ---- the popup menu's commands ------------------------------------------------

void TGP::MenuSaveReport() {
  const std::string path = InProgramFolder(FProgramFolder, FSTKLABEL + "_" + FWEEK + "_" + CurrentWindow()->Ftechname + ".txt");
  if (!SaveToFile(path)) return;
  if (FPrompter != nullptr && FPrompter->ask("导出成功,是否打开此文件?")) OpenWithDesktop(QString::fromStdString(path));
}

void TGP::MenuSaveTable(bool all) {
  const std::string path = InProgramFolder(FProgramFolder, FSTKLABEL + "_" + FWEEK + "_" + CurrentWindow()->Ftechname + ".csv");
  if (!CurrentWindow()->SaveToExcel(path, all)) return;
  if (FPrompter != nullptr && FPrompter->ask("导出成功,是否打开此文件?")) OpenWithDesktop(QString::fromStdString(path));
}

void TGP::MenuSaveWindowPicture() {
  const std::string path = InProgramFolder(FProgramFolder, FSTKNAME + "_" + FSTKLABEL + ".BMP");
  if (SaveToBmp(path) && FPrompter != nullptr) FPrompter->info("保存到:" + path);
}

void TGP::MenuSaveWholePicture() {
  const std::string path = InProgramFolder(FProgramFolder, FSTKNAME + "_" + FSTKLABEL + "_ALL.BMP");
  if (SaveToBmpAll(path) && FPrompter != nullptr) FPrompter->info("保存到:" + path);
}

}  // namespace tessaly
