#include "chart/chartmenu.h"

#include <QAction>
#include <QMenu>

#include "chart/chartmenustyle.h"

namespace tessaly {

ChartMenu::ChartMenu(QWidget* owner) : owner_(owner), style_(new ChartMenuStyle) {
  style_->setParent(owner);
  root_ = NewMenu(owner_);
}

// The owner outlives this object (a member of it), so the root menu is
// still its child here; the style goes with the owner.
ChartMenu::~ChartMenu() { delete root_; }

QMenu* ChartMenu::NewMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setStyle(style_);
  return menu;
}

QAction* ChartMenu::Add(QMenu* menu, const QString& caption, std::function<void()> run, const QString& shortcut) {
  if (static_cast<int>(items_.size()) >= kMaxItems) return nullptr;
  // '&' would mark a mnemonic; a caption shows it as written.
  QString text = caption;
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  if (!shortcut.isEmpty()) text += QLatin1Char('\t') + shortcut;
  auto* item = new QAction(text, menu);
  QObject::connect(item, &QAction::triggered, item, [run = std::move(run)] { run(); });
  menu->addAction(item);
  items_.push_back(item);
  return item;
}

QMenu* ChartMenu::AddSubmenu(QMenu* menu, const QString& caption) {
  if (static_cast<int>(items_.size()) >= kMaxItems) return nullptr;
  QMenu* sub = NewMenu(menu);
  QString title = caption;
  sub->setTitle(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
  menu->addMenu(sub);
  items_.push_back(sub->menuAction());
  return sub;
}

void ChartMenu::AddSeparator(QMenu* menu) { menu->addSeparator(); }

QString ChartMenu::Caption(const QAction* item) {
  const QString text = item->text();
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  QString caption = tab < 0 ? text : text.left(tab);
  return caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QAction* ChartMenu::Find(const QString& caption) const {
  for (QAction* item : items_) {
    if (Caption(item) == caption) return item;
  }
  return nullptr;
}

void ChartMenu::Clear() {
  items_.clear();
  // Submenus are children of the menu above them; one delete removes the
  // whole tree with its actions.
  delete root_;
  root_ = NewMenu(owner_);
}

}  // namespace tessaly
