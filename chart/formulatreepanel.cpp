/*
 * Shows the formula library as a two-level tree, with categories at the top and formulas under
 * them, beneath a title bar whose button asks the host to hide the panel. Open resolves the
 * library file under the program folder, and BuildTree loads it in one pass. After that, the
 * context menu and double clicks lead to EditFormula, LoadFormula and DeleteFormula. These act on
 * the library first and then patch only the affected nodes rather than rebuilding. A node with a
 * parent is a formula, and its name is read back from its caption. Library failures reach the user
 * through StoreError, and while library_ is null every action returns early.
 */
#include "chart/formulatreepanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "chart/dialogrunner.h"
#include "chart/flatbutton.h"
#include "chart/formulaeditor.h"
#include "chart/icons.h"
#include "chart/tgp.h"
#include "formula/library.h"

namespace tessaly {
namespace {

// Height of the title bar; the toggle button is 4 pixels smaller each way, 16 by 16.
constexpr int kTitleHeight = 20;

// Built once on first use and shared by every node; any image other than kCategoryImage gets the
// formula icon.
const QIcon& NodeIcon(int image) {
  static const QIcon category(QPixmap::fromImage(FormulaTreeIcon(FormulaTreePanel::kCategoryImage)));
  static const QIcon formula(QPixmap::fromImage(FormulaTreeIcon(FormulaTreePanel::kFormulaImage)));
  return image == FormulaTreePanel::kCategoryImage ? category : formula;
}

// The tree has only two levels, so any item with a parent is a formula and a top-level item is a
// category.
bool IsFormulaNode(const QTreeWidgetItem* item) { return item != nullptr && item->parent() != nullptr; }

// The name is recovered from the displayed caption, so it relies on captions built with
// FormulaCaption, as BuildTree and PlaceFormulaNode do.
std::string NodeName(const QTreeWidgetItem* item) { return FormulaNameFromCaption(item->text(0).toStdString()); }

// The item has no parent until the caller adds it to a category.
QTreeWidgetItem* FormulaItem(const std::string& caption) {
  auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(caption)});
  item->setIcon(0, NodeIcon(FormulaTreePanel::kFormulaImage));
  return item;
}

}  // namespace

FormulaTreePanel::FormulaTreePanel(Prompter* prompter, QWidget* parent) : QWidget(parent), prompter_(prompter) {
  auto* bar = new QWidget(this);
  bar->setFixedHeight(kTitleHeight);
  bar->setAutoFillBackground(true);
  QPalette barPalette = bar->palette();
  barPalette.setColor(QPalette::Window, QColor(0, 0, 128));
  barPalette.setColor(QPalette::WindowText, Qt::white);
  barPalette.setColor(QPalette::ButtonText, Qt::white);
  bar->setPalette(barPalette);
  title_ = new QLabel(QStringLiteral("技术指标"), bar);
  toggle_ = new TGPSpeedButton(bar);
  toggle_->setObjectName(QStringLiteral("btnSPB21"));
  toggle_->setText(QStringLiteral("×"));
  toggle_->setToolTip(QStringLiteral("隐藏"));
  toggle_->setFixedSize(kTitleHeight - 4, kTitleHeight - 4);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(4, 0, 2, 0);
  barLayout->addWidget(title_);
  barLayout->addStretch();
  barLayout->addWidget(toggle_);
  // The button only re-emits toggleRequested; hiding is left to whoever listens, such as
  // FormulaPanelHost.
  connect(toggle_, &QToolButton::clicked, this, &FormulaTreePanel::toggleRequested);

  view_ = new QTreeWidget(this);
  view_->setObjectName(QStringLiteral("GSView"));
  view_->setHeaderHidden(true);
  view_->setColumnCount(1);
  // Captions cannot be edited in place, so NodeName always reads a caption the code wrote.
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setUniformRowHeights(true);
  // Right clicks arrive through customContextMenuRequested and open the menu in ShowMenuAt.
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  view_->setExpandsOnDoubleClick(true);
  QPalette viewPalette = view_->palette();
  viewPalette.setColor(QPalette::Base, Qt::black);
  viewPalette.setColor(QPalette::Window, Qt::black);
  viewPalette.setColor(QPalette::Text, Qt::white);
  view_->setPalette(viewPalette);

  menu_ = new QMenu(this);
  // UpdateMenu switches this label between editing and creating to follow the current node.
  editGS_ = menu_->addAction(QStringLiteral("新建指标"));
  editGS_->setObjectName(QStringLiteral("EditGS"));
  loadGS_ = menu_->addAction(QStringLiteral("加载公式"));
  loadGS_->setObjectName(QStringLiteral("LoadGS"));
  delGS_ = menu_->addAction(QStringLiteral("删除公式"));
  delGS_->setObjectName(QStringLiteral("DelGS"));
  connect(editGS_, &QAction::triggered, this, &FormulaTreePanel::EditFormula);
  connect(loadGS_, &QAction::triggered, this, &FormulaTreePanel::LoadFormula);
  connect(delGS_, &QAction::triggered, this, &FormulaTreePanel::DeleteFormula);
  connect(view_, &QWidget::customContextMenuRequested, this, &FormulaTreePanel::ShowMenuAt);
  connect(view_, &QTreeWidget::currentItemChanged, this, &FormulaTreePanel::UpdateMenu);
  connect(view_, &QTreeWidget::itemDoubleClicked, this, &FormulaTreePanel::ItemDoubleClicked);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(view_, 1);
}

FormulaTreePanel::~FormulaTreePanel() = default;

bool FormulaTreePanel::Open(const std::filesystem::path& programFolder) {
  // A missing file drops the library object, clears the tree, reports the loss and emits
  // databaseMissing. Later actions then find library_ null and do nothing.
  library_ = std::make_unique<FormulaLibrary>(ResolvePath(programFolder, kLibraryFileName));
  if (!library_->exists()) {
    library_.reset();
    view_->clear();
    if (prompter_ != nullptr) prompter_->error("数据库丢失!");
    emit databaseMissing();
    return false;
  }
  return BuildTree();
}

bool FormulaTreePanel::BuildTree() {
  // The tree is cleared first, so a failed load leaves it empty while the error is reported.
  view_->clear();
  if (!library_) return false;
  std::vector<LibraryCategory> tree;
  if (!library_->LoadTree(&tree)) {
    StoreError();
    return false;
  }
  QList<QTreeWidgetItem*> top;
  top.reserve(static_cast<qsizetype>(tree.size()));
  for (const LibraryCategory& category : tree) {
    auto* node = new QTreeWidgetItem(QStringList{QString::fromStdString(category.name)});
    node->setIcon(0, NodeIcon(kCategoryImage));
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(category.formulas.size()));
    for (const LibraryFormula& f : category.formulas)
      children.append(FormulaItem(FormulaCaption(f.name, f.description)));
    node->addChildren(children);
    top.append(node);
  }
  // One insertion: the view lays itself out once, not once per node.
  view_->addTopLevelItems(top);
  // The first action's label is reset, since the current node went with the old tree.
  UpdateMenu();
  return true;
}

// Case-insensitive search across every category; the first match wins, and null means no node
// carries the name.
QTreeWidgetItem* FormulaTreePanel::FindFormulaNode(const std::string& name) const {
  for (int i = 0; i < view_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* category = view_->topLevelItem(i);
    for (int j = 0; j < category->childCount(); ++j) {
      QTreeWidgetItem* item = category->child(j);
      if (AsciiIEquals(NodeName(item), name)) return item;
    }
  }
  return nullptr;
}

void FormulaTreePanel::UpdateMenu() {
  editGS_->setText(IsFormulaNode(view_->currentItem()) ? QStringLiteral("编辑指标") : QStringLiteral("新建指标"));
}

void FormulaTreePanel::ShowMenuAt(const QPoint& pos) {
  // A right click on a node selects it first, so the menu acts on what the
  // user pointed at.
  if (QTreeWidgetItem* item = view_->itemAt(pos)) view_->setCurrentItem(item);
  UpdateMenu();
  // The position is in viewport coordinates, so it is mapped from the viewport to place the menu
  // under the pointer.
  menu_->popup(view_->viewport()->mapToGlobal(pos));
}

void FormulaTreePanel::ItemDoubleClicked(QTreeWidgetItem* item) {
  // Categories are left to expand or collapse on the double click; only a formula node is made
  // current and loaded.
  if (!IsFormulaNode(item)) return;
  view_->setCurrentItem(item);
  LoadFormula();
}

void FormulaTreePanel::StoreError() {
  // Shows the library's last error; nothing is shown without a prompter or an open library.
  if (prompter_ != nullptr && library_) prompter_->error(library_->error());
}

void FormulaTreePanel::EditFormula() {
  QTreeWidgetItem* selected = view_->currentItem();
  if (selected == nullptr || !library_) return;
  // A selected category takes a new formula; a selected formula is edited in its own category.
  QTreeWidgetItem* category = IsFormulaNode(selected) ? selected->parent() : selected;

  // The editor is modal and lives only for this call; a category selection opens it without
  // setting any text.
  TEditFunc1 editor(chart_, prompter_, this);
  if (IsFormulaNode(selected)) {
    const std::string name = NodeName(selected);
    LibraryFormula row;
    bool found = false;
    // Find returning false is a library error and ends the edit; whether the row exists is told by
    // found.
    if (!library_->Find(name, &row, &found)) {
      StoreError();
      return;
    }
    // The text first: its header lines fill the boxes. The node's name is
    // the row's key, so it wins over a TECHNAME line that says otherwise (or
    // is missing), and a formula without a TECHTITLE line keeps the
    // description it has in the library rather than saving an empty one.
    editor.SetText(QString::fromStdString(row.text));
    editor.SetName(QString::fromStdString(name));
    if (found && editor.Title().isEmpty() && !row.description.empty()) {
      editor.SetTitle(QString::fromStdString(row.description));
    }
  }
  if (RunDialog(editor) != QDialog::Accepted) return;

  // A text that did not translate is stored all the same: the user keeps
  // the work and fixes it later.
  const std::string name = AsciiUpper(TrimBlanks(editor.Name().toStdString()));
  const std::string description = editor.Title().toStdString();
  const std::string categoryName = category->text(0).toStdString();
  if (!library_->Save(categoryName, name, description, editor.Text().toStdString())) {
    StoreError();
    return;
  }
  // Only a formula selection is passed on; with a category selected, PlaceFormulaNode looks the
  // name up.
  PlaceFormulaNode(category, IsFormulaNode(selected) ? selected : nullptr, name, description);
}

void FormulaTreePanel::PlaceFormulaNode(QTreeWidgetItem* category, QTreeWidgetItem* selected, const std::string& name,
                                        const std::string& description) {
  const QString caption = QString::fromStdString(FormulaCaption(name, description));
  // A selected node whose name the editor kept is the row just saved. Under
  // another name the save wrote (or moved) that name's row; the selected
  // node's own row is still in the file, so its node stays.
  QTreeWidgetItem* node =
      selected != nullptr && AsciiIEquals(NodeName(selected), name) ? selected : FindFormulaNode(name);
  // A node found under another category is moved to the one just saved into. Example: editing MA1
  // and saving it as MA2 looks up MA2; with no such node a new one is added, and MA1's node stays.
  if (node != nullptr && node->parent() != category) {
    node->parent()->removeChild(node);
    category->addChild(node);
  }
  // No node carries the name yet, so one is added at the end of the category.
  if (node == nullptr) {
    node = FormulaItem(caption.toStdString());
    category->addChild(node);
  }
  // The caption is rewritten every time, so a changed description shows at once.
  node->setText(0, caption);
}

void FormulaTreePanel::LoadFormula() {
  QTreeWidgetItem* selected = view_->currentItem();
  // Only formula nodes load, and only while a library is open.
  if (!IsFormulaNode(selected) || !library_) return;
  LibraryFormula row;
  bool found = false;
  if (!library_->Find(NodeName(selected), &row, &found)) {
    StoreError();
    return;
  }
  // A row that is not found, a blank text or no chart ends quietly, with no message.
  if (!found || TrimBlanks(row.text).empty() || chart_ == nullptr) return;
  // The chart redraws on success and passes a failure to its OnError with
  // the window's FErrorString.
  chart_->SetWFCCurString(row.text);
}

void FormulaTreePanel::DeleteFormula() {
  QTreeWidgetItem* selected = view_->currentItem();
  // Deletion needs a prompter, since it happens only after the user confirms.
  if (!IsFormulaNode(selected) || !library_ || prompter_ == nullptr) return;
  const std::string name = NodeName(selected);
  if (!prompter_->ask("是否删除公式:" + name + "？")) return;
  if (!library_->Delete(name)) {
    StoreError();
    return;
  }
  // Deleting the item takes it out of the tree; the label is then reset because the current node
  // changed.
  delete selected;
  UpdateMenu();
}

}  // namespace tessaly
