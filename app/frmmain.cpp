/*
 * Builds the trainer's main window: a chart with its formula panel on the left, and on the right a
 * column of replay controls above the trading page. TrainingSession owns the training state. The
 * window turns button, timer and lookup signals into session calls and redraws through Refresh and
 * ShowPanel. Start must follow construction: it loads settings, the code table and the data file
 * index, and only then starts the session and does the first Refresh. The code lookup keeps
 * references to the window's code table and file index, so it sees whatever Start puts into them.
 */
#include "app/frmmain.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/codelookup.h"
#include "app/sessionchart.h"
#include "app/tradingpage.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "chart/formulapanelhost.h"
#include "chart/formulatreepanel.h"
#include "chart/tgp.h"
#include "session/settings.h"

namespace tessaly {
namespace {

// count goes to ChoosePeriod with the period. minuteOnly marks buttons that EnablePeriods disables
// unless the session has minute data.
struct PeriodButton {
  const char* caption;
  TWeekStyle period;
  int count;
  bool minuteOnly;
};
// Eight buttons at four per row fill grid rows 0 and 1: the sixth button, cell 5, lands at row 1,
// column 1. The other controls therefore start at row 2.
constexpr PeriodButton kPeriods[] = {
    {"1分钟", TWeekStyle::wsmin1, 1, true},   {"5分钟", TWeekStyle::wsMin5, 5, true},
    {"15分钟", TWeekStyle::wsMin15, 15, true}, {"30分钟", TWeekStyle::wsMin30, 30, true},
    {"60分钟", TWeekStyle::wsMin60, 60, true}, {"日线", TWeekStyle::wsDay, 1, false},
    {"周线", TWeekStyle::wsWeek, 5, false},    {"月线", TWeekStyle::wsMonth, 22, false},
};

// The right column keeps this fixed width; the chart host takes all the rest.
constexpr int kRightPageWidth = 230;

}  // namespace

TfrmMain::TfrmMain(std::filesystem::path programFolder, std::string user, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), home_(std::move(programFolder)), user_(std::move(user)), prompter_(prompter) {
  setWindowTitle(QString::fromUtf8(kMainCaption));
  setMinimumSize(800, 600);
  session_ = std::make_unique<TrainingSession>(home_, user_, prompter_);

  chart_ = new TGP;
  chart_->setObjectName("GP");
  chart_->SetProgramFolder(home_);
  chart_->SetPrompter(&prompter_);
  chart_->ApplyFormValues();
  panel_ = new FormulaTreePanel(&prompter_);
  panel_->SetChart(chart_);
  host_ = new FormulaPanelHost(panel_, chart_);

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(host_, 1);
  auto* right = new QWidget(central);
  right->setFixedWidth(kRightPageWidth);
  auto* column = new QVBoxLayout(right);
  column->addWidget(BuildReplayControls());
  page_ = new TradingPage(right);
  column->addWidget(page_, 1);
  row->addWidget(right);
  setCentralWidget(central);

  // The lookup holds references to codes_ and files_, which are still empty here; it lists what
  // Start later loads into them.
  lookup_ = new CodeLookup(codes_, files_, central);
  tmrautorun_ = new QTimer(this);
  tmrautorun_->setObjectName("tmrautorun");

  connect(page_, &TradingPage::buyClicked, this, &TfrmMain::Buy);
  connect(page_, &TradingPage::sellClicked, this, &TfrmMain::Sell);
  // The page reports the choice as an int. It is cast back to Share, and the panel is redrawn to
  // show the new quantity.
  connect(page_, &TradingPage::buyShareChosen, this, [this](int item) {
    session_->SelectBuyShare(static_cast<Share>(item));
    ShowPanel();
  });
  connect(page_, &TradingPage::sellShareChosen, this, [this](int item) {
    session_->SelectSellShare(static_cast<Share>(item));
    ShowPanel();
  });
  // Each timer tick steps one bar, just like "下一K线".
  connect(tmrautorun_, &QTimer::timeout, this, &TfrmMain::Next);
  connect(lookup_, &CodeLookup::chosen, this, &TfrmMain::ChooseItem);
  // Focus goes back to the chart whenever the lookup closes, whether by a choice, Escape or an
  // emptied box.
  connect(lookup_, &CodeLookup::closed, this, [this] { chart_->setFocus(); });

  // A trade's picture is the chart as the trainee sees it at that moment.
  session_->SetPictureTaker([this](const std::filesystem::path& file, std::string* error) {
    // The chart is redrawn with the session's bars before it is saved, and nothing is saved if the
    // redraw fails.
    return ShowSessionBars(*chart_, *session_, error) && SaveChartPicture(*chart_, file, error);
  });
}

TfrmMain::~TfrmMain() = default;

QWidget* TfrmMain::BuildReplayControls() {
  auto* box = new QWidget;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  int cell = 0;
  for (const PeriodButton& p : kPeriods) {
    auto* button = new QPushButton(QString::fromUtf8(p.caption), box);
    button->setFocusPolicy(Qt::NoFocus);
    // The struct is captured by value, so each lambda keeps its own period and count after the
    // loop ends.
    connect(button, &QPushButton::clicked, this, [this, p] { ChoosePeriod(p.period, p.count); });
    if (p.minuteOnly) minutePeriods_.push_back(button);
    grid->addWidget(button, cell / 4, cell % 4);
    ++cell;
  }
  btnNext_ = new QPushButton("下一K线&N", box);
  btnNext_->setObjectName("btnNext");
  btnNext_->setFocusPolicy(Qt::NoFocus);
  // Alt+N steps at once: the caption's mnemonic would animate a click and
  // fold presses made within its 100 ms into one step.
  btnNext_->setShortcut(QKeySequence());
  // The window owns the shortcut, so Alt+N works wherever the focus is in this window.
  auto* next = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_N), this);
  connect(next, &QShortcut::activated, this, &TfrmMain::Next);
  btnplay_ = new QPushButton("播放", box);
  btnplay_->setObjectName("btnplay");
  btnplay_->setFocusPolicy(Qt::NoFocus);
  auto* random = new QPushButton("随机训练", box);
  random->setObjectName("Button2");
  random->setFocusPolicy(Qt::NoFocus);
  codeBox_ = new QLineEdit(box);
  codeBox_->setObjectName("edtcode");
  codeBox_->setReadOnly(true);
  grid->addWidget(btnNext_, 2, 0, 1, 2);
  grid->addWidget(btnplay_, 2, 2, 1, 2);
  grid->addWidget(new QLabel("股票代码", box), 3, 0, 1, 2);
  grid->addWidget(codeBox_, 3, 2, 1, 2);
  grid->addWidget(random, 4, 0, 1, 4);
  // Start mode and count of the next fresh load: "随机" and 300 unless
  // changed, also for the very first load of a new user.
  auto* sequential = new QRadioButton("顺序", box);
  startRandom_ = new QRadioButton("随机", box);
  startRandom_->setChecked(true);
  // The ids 0 for "顺序" and 1 for "随机" match the 0 and 1 that ApplyStartMode passes to the session.
  auto* modes = new QButtonGroup(box);
  modes->addButton(sequential, 0);
  modes->addButton(startRandom_, 1);
  startCount_ = new QComboBox(box);
  startCount_->setObjectName("rzcmbQSCount");
  startCount_->addItems({"300", "500", "1000", "2000", "5000"});
  grid->addWidget(new QLabel("起始模式", box), 5, 0, 1, 2);
  grid->addWidget(sequential, 5, 2);
  grid->addWidget(startRandom_, 5, 3);
  grid->addWidget(new QLabel("起始k数量", box), 6, 0, 1, 2);
  grid->addWidget(startCount_, 6, 2, 1, 2);
  // Both signals re-read both widgets and ignore the value they carry, so a change to either
  // control always sends mode and count together.
  connect(modes, &QButtonGroup::idClicked, this, &TfrmMain::ApplyStartMode);
  connect(startCount_, &QComboBox::activated, this, &TfrmMain::ApplyStartMode);
  connect(btnNext_, &QPushButton::clicked, this, &TfrmMain::Next);
  connect(btnplay_, &QPushButton::clicked, this, &TfrmMain::TogglePlay);
  connect(random, &QPushButton::clicked, this, &TfrmMain::RandomTraining);
  return box;
}

bool TfrmMain::Start() {
  Settings settings;
  std::string error;
  // Settings and code-table errors only warn; the session still starts with whatever was read.
  if (!LoadSettings(SettingsPath(home_), user_, "", &settings, &error)) prompter_.warning(error);
  if (!LoadCodeTable(ResolvePath(home_, "Winbase.dat"), &codes_, &error)) prompter_.warning(error);
  files_ = BuildDataFileIndex(home_, &prompter_);
  panel_->Open(home_);
  // The number of tech windows is kept within 1 to 10: a setting of 0 gives 1, and 12 gives 10.
  chart_->SetTechWindows(std::clamp(settings.techWindows, 1, 10));
  // The start mode is sent before the session starts, so the first load uses the boxes' values.
  ApplyStartMode();
  // When the session does not start, Start returns false before the lookup or the chart is
  // touched.
  if (!session_->Start(settings)) return false;
  // dateCode 1 turns on hidden mode, where the lookup masks codes and names.
  lookup_->SetHidden(settings.dateCode == 1);
  Refresh();
  return true;
}

void TfrmMain::ApplyStartMode() {
  // "随机" checked gives mode 1, otherwise 0. The count is read from the text: "500" gives 500.
  session_->SetStartMode(startRandom_->isChecked() ? 1 : 0, startCount_->currentText().toInt());
}

void TfrmMain::Refresh() {
  std::string error;
  // A chart error is reported, but the code box, lookup base, period buttons and panel are still
  // brought up to date.
  if (!ShowSessionBars(*chart_, *session_, &error)) prompter_.error(error);
  codeBox_->setText(QString::fromStdString(session_->code()));
  // The lookup's base follows whether the session shows minute data, which decides whose files its
  // list counts.
  lookup_->SetBase(session_->minuteData());
  EnablePeriods();
  ShowPanel();
}

void TfrmMain::ShowPanel() {
  page_->Show(session_->panel(), session_->quantityText(), session_->stopText(), session_->targetText());
}

void TfrmMain::EnablePeriods() {
  for (QPushButton* button : minutePeriods_) button->setEnabled(session_->minuteData());
}

}  // namespace tessaly
