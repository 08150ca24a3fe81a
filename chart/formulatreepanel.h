#pragma once
// FormulaTreePanel: the formula library as a tree in the main window's left
// panel, under the title bar "技术指标". Level 0 are the shown categories
// (image 92), level 1 their formulas (image 93) captioned name + " " +
// description; the popup menu creates or edits a formula ("新建指标" /
// "编辑指标" by the selection), loads one into the chart's current window
// ("加载公式", also a double click) and deletes one ("删除公式").
//
// Invariants:
//   - the tree mirrors the library file: a node changes only after the
//     store has written the change, so a failed write leaves the tree as
//     the file is;
//   - a formula name appears at most once in the tree, as names are unique
//     in the library (a name saved under another category moves its node);
//   - a node's formula name is its caption up to the first blank;
//   - messages go through the Prompter; a store error shows the store's
//     text, which names the file and the reason.
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessaly {

class FormulaLibrary;
class Prompter;
class TGP;
class TGPSpeedButton;

class FormulaTreePanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCategoryImage = 92;
  static constexpr int kFormulaImage = 93;

  explicit FormulaTreePanel(Prompter* prompter, QWidget* parent = nullptr);
  ~FormulaTreePanel() override;

  // The chart whose current window "加载公式" and the editor apply to.
  void SetChart(TGP* chart) { chart_ = chart; }
  TGP* Chart() const { return chart_; }

  // Opens "Stock.Bin" of the program folder and builds the tree. A missing
  // file is reported as "数据库丢失!" and signalled (databaseMissing); a
  // file the store cannot read leaves an empty tree and its error shown.
  bool Open(const std::filesystem::path& programFolder);
  // Clears the tree and fills it from the library again.
  bool BuildTree();

  QTreeWidget* GSView() const { return view_; }
  QMenu* PopupMenu() const { return menu_; }
  QAction* EditGS() const { return editGS_; }
  QAction* LoadGS() const { return loadGS_; }
  QAction* DelGS() const { return delGS_; }
  TGPSpeedButton* btnSPB21() const { return toggle_; }
  QLabel* TitleLabel() const { return title_; }
  FormulaLibrary* Library() const { return library_.get(); }

  // The formula node of name (ASCII case ignored); null when none.
  QTreeWidgetItem* FindFormulaNode(const std::string& name) const;

 public slots:
  void EditFormula();
  void LoadFormula();
  void DeleteFormula();
  // The popup menu's first item follows the selection.
  void UpdateMenu();

 signals:
  // The library file is missing: the host ends the application.
  void databaseMissing();
  // btnSPB21 was clicked: the host hides the panel and its splitter.
  void toggleRequested();

 private:
  void ShowMenuAt(const QPoint& pos);
  void ItemDoubleClicked(QTreeWidgetItem* item);
  // After a save of name in category: the selected formula node (when its
  // name was kept), else the name's node wherever it is, else a new node.
  void PlaceFormulaNode(QTreeWidgetItem* category, QTreeWidgetItem* selected, const std::string& name,
                        const std::string& description);
  void StoreError();

  Prompter* prompter_;
  TGP* chart_ = nullptr;
  std::unique_ptr<FormulaLibrary> library_;
  QLabel* title_;
  TGPSpeedButton* toggle_;
  QTreeWidget* view_;
  QMenu* menu_;
  QAction* editGS_;
  QAction* loadGS_;
  QAction* delGS_;
};

}  // namespace tessaly
