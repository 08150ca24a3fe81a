#include "chart/formulapanelhost.h"

#include <QHBoxLayout>
#include <QSplitter>

#include "chart/formulatreepanel.h"

namespace tessaly {
namespace {

// Wide enough for a name and a four-character description at the default
// font; the splitter lets the user widen it.
constexpr int kPanelWidth = 210;

}  // namespace

FormulaPanelHost::FormulaPanelHost(FormulaTreePanel* panel, QWidget* content, QWidget* parent)
    : QWidget(parent), panel_(panel) {
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setChildrenCollapsible(false);
  // The splitter hides a handle whose left neighbour is hidden, so hiding
  // the side hides the handle with it.
  side_ = new QWidget;
  auto* sideLayout = new QHBoxLayout(side_);
  sideLayout->setContentsMargins(0, 0, kSplitterGap, 0);
  sideLayout->setSpacing(0);
  sideLayout->addWidget(panel_);
  splitter_->addWidget(side_);
  splitter_->setStretchFactor(0, 0);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
  connect(panel_, &FormulaTreePanel::toggleRequested, this, &FormulaPanelHost::TogglePanel);
  if (content != nullptr) SetContent(content);
}

void FormulaPanelHost::SetContent(QWidget* content) {
  if (content_ != nullptr) delete content_;
  content_ = content;
  if (content_ == nullptr) return;
  splitter_->addWidget(content_);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kPanelWidth + kSplitterGap, std::max(1, width() - kPanelWidth)});
}

QSplitterHandle* FormulaPanelHost::SplitterHandle() const {
  return splitter_->count() > 1 ? splitter_->handle(1) : nullptr;
}

bool FormulaPanelHost::PanelVisible() const { return !side_->isHidden(); }

void FormulaPanelHost::SetPanelVisible(bool visible) {
  side_->setVisible(visible);
  // The splitter would place its handles on its next layout pass; now, so
  // the handle never shows beside a hidden panel.
  splitter_->refresh();
}

void FormulaPanelHost::TogglePanel() { SetPanelVisible(!PanelVisible()); }

}  // namespace tessaly
