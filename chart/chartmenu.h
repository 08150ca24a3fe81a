#pragma once
// ChartMenu: the chart control's popup menu, a tree of QMenus drawn by
// ChartMenuStyle, with every item (submenu entries included) kept in the
// order it was created. That order is what CallMenu searches: the first
// item whose caption equals a text is the one a script reaches by it.
//
// Invariants: at most kMaxItems items exist; separators are not items. The
// menus are children of the owner widget and are replaced as a whole by
// Clear(), so no action outlives the list that names it.
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace tessaly {

class ChartMenuStyle;

class ChartMenu {
 public:
  static constexpr int kMaxItems = 401;

  explicit ChartMenu(QWidget* owner);
  ~ChartMenu();
  ChartMenu(const ChartMenu&) = delete;
  ChartMenu& operator=(const ChartMenu&) = delete;

  QMenu* Root() const { return root_; }

  // A new item at the end of menu; the shortcut text is only shown (the
  // control handles its keys itself). nullptr once kMaxItems items exist.
  QAction* Add(QMenu* menu, const QString& caption, std::function<void()> run,
               const QString& shortcut = QString());
  // A submenu entry at the end of menu; nullptr once kMaxItems items exist.
  QMenu* AddSubmenu(QMenu* menu, const QString& caption);
  void AddSeparator(QMenu* menu);

  // The first item, in creation order, whose caption equals caption.
  QAction* Find(const QString& caption) const;
  // An item's caption: its text without the shortcut.
  static QString Caption(const QAction* item);

  // Removes every menu and item.
  void Clear();
  const std::vector<QAction*>& Items() const { return items_; }

 private:
  QMenu* NewMenu(QWidget* parent);

  QWidget* owner_;
  ChartMenuStyle* style_;
  QMenu* root_ = nullptr;
  std::vector<QAction*> items_;
};

}  // namespace tessaly
