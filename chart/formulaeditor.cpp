// TEditFunc1: the window, its controls and the wiring of their signals.
// What the buttons do is in formulaeditor_actions.cpp.
#include "chart/formulaeditor.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "chart/formulalexer.h"
#include "formula/helptopics.h"
#include "formula/tgs.h"

// Resources of a static library are registered explicitly, here on the
// first read of the help text.
static void InitFormulaHelpResource() { Q_INIT_RESOURCE(formula_help); }

namespace tessaly {
namespace {

// Memo1's margins: line numbers, then the mark of a failed translation.
constexpr int kNumberMargin = 0;
// Only Memo1 gets this margin. SetUpTextArea gives both areas just the number margin.
constexpr int kMarkMargin = 1;
// Both text areas draw their grey guide line at this column.
constexpr int kRightEdgeColumn = 160;

QPushButton* MakeButton(const char* caption, const char* objectName, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromUtf8(objectName));
  // Without auto-default, Enter in a box does not press whichever button last had the focus.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TEditFunc1::TEditFunc1(TGP* chart, Prompter* prompter, QWidget* parent)
    : QDialog(parent), chart_(chart), prompter_(prompter), gs_(std::make_unique<TGS>()) {
  setObjectName(QStringLiteral("TEditFunc1"));
  setWindowTitle(QStringLiteral("公式编辑器"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  // The default choosers open Qt's modal dialogs. Replacing these members after construction keeps
  // those dialogs from appearing.
  ChooseColour = [](const QColor& initial, QWidget* owner) { return QColorDialog::getColor(initial, owner); };
  ChooseFile = [](QWidget* owner) {
    return QFileDialog::getOpenFileName(owner, QString(), QString(), QStringLiteral("文本文件(*.TXT)"));
  };
  // Connect needs the widgets that BuildLayout creates, so it must run after it.
  BuildLayout();
  Connect();
  FillFuncList();
  resize(980, 640);
}

TEditFunc1::~TEditFunc1() = default;

void TEditFunc1::SetUpTextArea(QsciScintilla* area) {
  // Text is held as UTF-8, so the Chinese names and strings of a formula survive text() and
  // setText().
  area->setUtf8(true);
  // Unix line ends match SetText, which turns CRLF into LF before it loads the text.
  area->setEolMode(QsciScintilla::EolUnix);
  area->setFont(FormulaEditorFont());
  area->setMarginsFont(FormulaEditorFont());
  area->setMarginType(kNumberMargin, QsciScintilla::NumberMargin);
  // The number margin is as wide as five digits.
  area->setMarginWidth(kNumberMargin, QStringLiteral("00000"));
  area->setMarginLineNumbers(kNumberMargin, true);
  area->setEdgeMode(QsciScintilla::EdgeLine);
  area->setEdgeColumn(kRightEdgeColumn);
  area->setEdgeColor(QColor(0xC0, 0xC0, 0xC0));
  // The horizontal scroll bar only when a line is wider than the area.
  area->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1UL);
  area->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1UL);
  // A custom policy replaces Scintilla's own menu with the one MakePopupMenu builds.
  area->setContextMenuPolicy(Qt::CustomContextMenu);
  // Clicks in either area show Memo1's caret (the status panel follows
  // Memo1 alone); the viewport gets the mouse events.
  area->viewport()->installEventFilter(this);
  // The menu is built afresh on each request, so cut and copy reflect the current selection. The
  // unique_ptr deletes the menu once exec returns.
  connect(area, &QWidget::customContextMenuRequested, this, [this, area](const QPoint& at) {
    std::unique_ptr<QMenu> menu = MakePopupMenu(area);
    menu->exec(area->mapToGlobal(at));
  });
}

void TEditFunc1::BuildLayout() {
  // Object names follow the documented control names ("Name", "Title"), not the member names.
  NameBox = new QLineEdit(this);
  NameBox->setObjectName(QStringLiteral("Name"));
  TitleBox = new QLineEdit(this);
  TitleBox->setObjectName(QStringLiteral("Title"));
  drawk = new QCheckBox(QStringLiteral("显示K线"), this);
  drawk->setObjectName(QStringLiteral("drawk"));
  drawk->setChecked(true);
  UpperButton = MakeButton("大写", "UpperButton", this);
  ClearButton = MakeButton("清除", "ClearButton", this);
  ConvertButton = MakeButton("转换", "ConvertButton", this);
  TestButton = MakeButton("测试公式", "TestButton", this);
  ColourButton = MakeButton("插入颜色", "ColourButton", this);
  ParamButton = MakeButton("插入参数", "ParamButton", this);
  ApplyButton = MakeButton("应用于图", "ApplyButton", this);
  OkButton = MakeButton("确定", "OkButton", this);
  CancelButton = MakeButton("取消", "CancelButton", this);

  // The boxes on one row, the buttons below them: on one row the buttons
  // would leave the boxes too narrow for a title.
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(new QLabel(QStringLiteral("公式名称:"), this));
  // A stretch of 2 against the description's 5 gives the description most of the row's spare
  // width.
  boxes->addWidget(NameBox, 2);
  boxes->addSpacing(8);
  boxes->addWidget(new QLabel(QStringLiteral("公式描述:"), this));
  boxes->addWidget(TitleBox, 5);
  boxes->addSpacing(8);
  boxes->addWidget(drawk);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {UpperButton, ClearButton, ConvertButton, TestButton, ColourButton, ParamButton, ApplyButton}) {
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);

  Memo1 = new QsciScintilla(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  SetUpTextArea(Memo1);
  Lexer = new FormulaLexer(Memo1);
  Memo1->setLexer(Lexer);
  Memo1->setBraceMatching(QsciScintilla::SloppyBraceMatch);
  Memo1->setMarginType(kMarkMargin, QsciScintilla::SymbolMargin);
  Memo1->setMarginWidth(kMarkMargin, 14);
  // The symbol margin shows only the error marker, and the number margin shows no markers at all.
  Memo1->setMarginMarkerMask(kMarkMargin, 1 << kErrorMarker);
  Memo1->setMarginMarkerMask(kNumberMargin, 0);
  Memo1->markerDefine(QsciScintilla::RightTriangle, kErrorMarker);
  Memo1->setMarkerBackgroundColor(QColor(0xD0, 0x00, 0x00), kErrorMarker);
  Memo1->setMarkerForegroundColor(QColor(0x80, 0x00, 0x00), kErrorMarker);

  Memo2 = new QsciScintilla(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  SetUpTextArea(Memo2);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(Memo1);
  splitter->addWidget(Memo2);
  // Memo1 gets three parts of the height to Memo2's one, and the splitter can collapse neither of
  // them.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);

  FuncList = new QListWidget(this);
  FuncList->setObjectName(QStringLiteral("FuncList"));
  FuncList->setFixedWidth(150);

  auto* middle = new QHBoxLayout;
  middle->addWidget(splitter, 1);
  middle->addWidget(FuncList);

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("sb1"));
  status->setSizeGripEnabled(true);
  for (size_t k = 0; k < sb1.size(); ++k) {
    sb1[k] = new QLabel(status);
    sb1[k]->setMinimumWidth(k == 0 ? 120 : 80);
    // The first panel is at least 120 wide and the rest at least 80. Only the last one stretches,
    // so it takes all the remaining width.
    status->addWidget(sb1[k], k + 1 == sb1.size() ? 1 : 0);
  }

  auto* layout = new QVBoxLayout(this);
  // There is no bottom margin, so the status bar sits on the window's lower edge.
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(boxes);
  layout->addLayout(buttons);
  layout->addLayout(middle, 1);
  layout->addWidget(status);
}

void TEditFunc1::Connect() {
  // textChanged also fires for changes made in code, so SetName, SetTitle and filling the boxes
  // from the header all reach NameChanged and TitleChanged.
  connect(NameBox, &QLineEdit::textChanged, this, &TEditFunc1::NameChanged);
  connect(TitleBox, &QLineEdit::textChanged, this, &TEditFunc1::TitleChanged);
  // clicked, not toggled: setChecked from code does not call DrawkClicked.
  connect(drawk, &QCheckBox::clicked, this, &TEditFunc1::DrawkClicked);
  connect(UpperButton, &QPushButton::clicked, this, &TEditFunc1::UpperCase);
  connect(ClearButton, &QPushButton::clicked, this, &TEditFunc1::ClearAll);
  connect(ConvertButton, &QPushButton::clicked, this, &TEditFunc1::Convert);
  connect(TestButton, &QPushButton::clicked, this, &TEditFunc1::TestText);
  connect(ColourButton, &QPushButton::clicked, this, &TEditFunc1::InsertColour);
  connect(ParamButton, &QPushButton::clicked, this, &TEditFunc1::InsertParam);
  connect(ApplyButton, &QPushButton::clicked, this, &TEditFunc1::Apply);
  connect(OkButton, &QPushButton::clicked, this, &TEditFunc1::Accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // A click selects and shows; the keyboard moves the selection and shows
  // the same way.
  connect(FuncList, &QListWidget::itemClicked, this, &TEditFunc1::FuncListClicked);
  // The lambda drops the previous-item argument. A click that also changes the current item calls
  // FuncListClicked twice, so showing an item must tolerate repeats.
  connect(FuncList, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* item) { FuncListClicked(item); });
  // Besides clicks, the status panel follows every caret move in Memo1.
  connect(Memo1, &QsciScintilla::cursorPositionChanged, this, &TEditFunc1::ShowCaret);
}

void TEditFunc1::FillFuncList() {
  QStringList items;
  // The names come from the private TGS's function registry, in the order EditorFunctionNames
  // returns them.
  for (const std::string& n : EditorFunctionNames(gs_->Funcs())) items << QString::fromStdString(n);
  FuncList->addItems(items);
}

QString TEditFunc1::Name() const { return NameBox->text(); }
void TEditFunc1::SetName(const QString& name) { NameBox->setText(name); }
QString TEditFunc1::Title() const { return TitleBox->text(); }
void TEditFunc1::SetTitle(const QString& title) { TitleBox->setText(title); }
QString TEditFunc1::Text() const { return Memo1->text(); }
QString TEditFunc1::Output() const { return Memo2->text(); }

void TEditFunc1::SetText(const QString& text) {
  // CRLF becomes LF to match the Unix end-of-line mode. A lone CR is left as it is.
  QString unix = text;
  unix.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Memo1->setText(unix);
  // Then the name and title boxes follow the new header lines.
  ReadHeaderIntoBoxes();
}

int TEditFunc1::ErrorMarkLine() const { return Memo1->markerFindNext(0, 1 << kErrorMarker); }

const std::string& TEditFunc1::HelpText() {
  // The text is read on the first call and kept in the static. A resource that fails to open
  // leaves an empty text for the rest of the run.
  static const std::string text = [] {
    // The resource must be registered before QFile can open it.
    InitFormulaHelpResource();
    QFile file(QStringLiteral(":/formula/help.txt"));
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    return file.readAll().toStdString();
  }();
  return text;
}

std::unique_ptr<QMenu> TEditFunc1::MakePopupMenu(QsciScintilla* area) {
  // The menu is parented to the dialog but owned by the returned unique_ptr, which deletes it.
  auto menu = std::make_unique<QMenu>(this);
  // Cut and copy are enabled only if the area has a selection at the moment the menu is built.
  menu->addAction(QStringLiteral("剪切"), area, &QsciScintilla::cut)->setEnabled(area->hasSelectedText());
  menu->addAction(QStringLiteral("复制"), area, &QsciScintilla::copy)->setEnabled(area->hasSelectedText());
  menu->addAction(QStringLiteral("粘贴"), area, &QsciScintilla::paste);
  menu->addSeparator();
  menu->addAction(QStringLiteral("全选"), area, [area] { area->selectAll(true); });
  menu->addAction(QStringLiteral("从文件中读取"), this, [this] {
    // An unset ChooseFile counts as a cancel.
    const QString path = ChooseFile ? ChooseFile(this) : QString();
    if (!path.isEmpty()) ReadFile(path);
  });
  menu->addAction(QStringLiteral("清空内容"), area, &QsciScintilla::clear);
  return menu;
}

void TEditFunc1::showEvent(QShowEvent* event) {
  // Re-reading on every show also picks up text that was put into Memo1 directly rather than
  // through SetText.
  ReadHeaderIntoBoxes();
  QDialog::showEvent(event);
}

bool TEditFunc1::eventFilter(QObject* watched, QEvent* event) {
  // Scintilla moves the caret on the press, so by the release ShowCaret reads the new position.
  // The event is never consumed, so Scintilla still handles the click.
  if (event->type() == QEvent::MouseButtonRelease &&
      (watched == Memo1->viewport() || watched == Memo2->viewport())) {
    ShowCaret();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tessaly
