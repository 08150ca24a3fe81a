/*
 * Loads the chart's images from the Qt resource tree on demand and caches them in function-level
 * statics. EnsureResources registers the resources once, before the first load. ChartIcon keeps
 * slots 1 to 41 plus one for the split mark, and FormulaTreeIcon keeps two slots for 92 and 93.
 * Both return a shared null image for other numbers.
 */
#include "chart/icons.h"

#include <QPixmap>
#include <array>

// Resources of a static library are registered explicitly; the chart
// registers them on first use.
static void InitChartResources() { Q_INIT_RESOURCE(chart_icons); }

namespace tessaly {
namespace {

constexpr int kIconCount = 41;
constexpr int kSplitMark = 100;

void EnsureResources() {
  static const bool done = [] {
    InitChartResources();
    return true;
  }();
  (void)done;
}

}  // namespace

const QImage& ChartIcon(int n) {
  static const QImage kNone;
  if (!((n >= 1 && n <= kIconCount) || n == kSplitMark)) return kNone;
  // Index 0 is unused, so icon n sits at icons[n].
  static std::array<QImage, kIconCount + 1> icons;
  static QImage split;
  QImage& slot = n == kSplitMark ? split : icons[static_cast<size_t>(n)];
  // A slot whose load failed stays null, so the load is tried again on the next call.
  if (slot.isNull()) {
    EnsureResources();
    slot = QImage(QStringLiteral(":/chart/icons/IC%1.png").arg(n))
               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return slot;
}

const QImage& FormulaTreeIcon(int index) {
  static const QImage kNone;
  static std::array<QImage, 2> icons;
  if (index != 92 && index != 93) return kNone;
  QImage& slot = icons[static_cast<size_t>(index - 92)];
  if (slot.isNull()) {
    EnsureResources();
    slot = QImage(QStringLiteral(":/chart/icons/GS%1.png").arg(index));
  }
  return slot;
}

QCursor DrawingCursor() {
  EnsureResources();
  return QCursor(QPixmap(QStringLiteral(":/chart/icons/BB.png")), 0, 31);
}

}  // namespace tessaly
