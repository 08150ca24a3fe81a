/*
 * Builds one row of name, spin box and range per formula parameter, stopping at the first empty
 * name, and keeps a copy of the formula text. Each spin change rewrites that parameter's line in
 * the copy and passes the whole text to the apply callback, so changes to different parameters
 * pile up. Restoring defaults goes through the same path.
 */
#include "chart/paramdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "base/textcodec.h"
#include "formula/editortext.h"

namespace tessaly {
namespace {

// Row k of the parameter table, in pixels of the rows' area.
constexpr int kRowStep = 25;
constexpr int kNameX = 24, kNameY = 23;
constexpr int kSpinX = 56, kSpinY = 20, kSpinW = 48 + 1 + 15, kSpinH = 21;
constexpr int kRangeX = 125, kRangeY = 23;
constexpr int kRowsWidth = 210;
// Rows beyond these scroll; the window stays on any screen.
constexpr int kRowsShown = 14;

}  // namespace

TTTiao::TTTiao(const TGS& gs, ApplyText apply, QWidget* parent)
    : QDialog(parent), memo1_(gs.GetProgText()), apply_(std::move(apply)) {
  setWindowTitle(QStringLiteral("指标参数调整"));

  auto* rowsArea = new QWidget;
  for (const Param& p : gs.ParamStr) {
    if (p.Name.empty()) break;
    Row row;
    row.param = p;
    const int y = kRowStep * static_cast<int>(rows_.size());
    row.name = new QLabel(QString::fromStdString(AsciiUpper(p.Name)) + QStringLiteral(":"), rowsArea);
    row.name->move(kNameX, kNameY + y);
    row.spin = new QSpinBox(rowsArea);
    row.spin->setGeometry(kSpinX, kSpinY + y, kSpinW, kSpinH);
    // The upper bound is kept no lower than the lower one. QSpinBox brings an out-of-range val1
    // into the range, while the label shows min1 and max1 as stored.
    row.spin->setRange(p.min1, std::max(p.min1, p.max1));
    row.spin->setValue(p.val1);
    row.spin->setKeyboardTracking(true);
    char range[32];
    std::snprintf(range, sizeof range, "%d--%d", p.min1, p.max1);
    row.range = new QLabel(QString::fromLatin1(range), rowsArea);
    row.range->move(kRangeX, kRangeY + y);
    rows_.push_back(row);
  }
  // Three rows give 20 + 75 + 4 = 99 pixels.
  const int rowsHeight = kSpinY + kRowStep * static_cast<int>(rows_.size()) + 4;
  rowsArea->setFixedSize(kRowsWidth, rowsHeight);
  // Connected once the rows hold their current values: building the window
  // changes nothing.
  for (size_t k = 0; k < rows_.size(); ++k) {
    // k stays valid because rows_ is not changed after this loop.
    connect(rows_[k].spin, &QSpinBox::valueChanged, this, [this, k](int value) { Changed(k, value); });
  }

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(rowsArea);
  // Wide enough for the rows plus a vertical bar, and at most 14 rows high: 20 + 350 + 4 = 374
  // pixels.
  scroll->setFixedSize(kRowsWidth + scroll->verticalScrollBar()->sizeHint().width(),
                       std::min(rowsHeight, kSpinY + kRowStep * kRowsShown + 4));

  defaults_ = new QPushButton(QStringLiteral("恢复缺省"));
  close_ = new QPushButton(QStringLiteral("关闭"));
  connect(defaults_, &QPushButton::clicked, this, &TTTiao::RestoreDefaults);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(defaults_);
  buttons->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(new QLabel(QStringLiteral("请设置计算参数:")));
  layout->addWidget(scroll);
  layout->addLayout(buttons);
}

void TTTiao::RestoreDefaults() {
  // QSpinBox signals only a changed value, so only rows not already at their default call Changed.
  for (Row& row : rows_) row.spin->setValue(row.param.def1);
}

void TTTiao::Changed(size_t k, int value) {
  const Param& p = rows_[k].param;
  memo1_ = ReplaceParamLine(memo1_, p.Name, p.min1, p.max1, p.def1, value);
  if (apply_) apply_(memo1_);
}

}  // namespace tessaly
