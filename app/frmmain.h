#pragma once
// TfrmMain: the trainer's main window. Left to right: the formula library
// panel with the chart as its content, then the replay controls, the code
// box and the trading page. The window holds no trading or replay logic:
// every action calls the TrainingSession and then shows what the session
// holds (its shown bars on the chart, its account panel on the page).
//
// Files: frmmain.cpp (layout and start), frmmain_actions.cpp (the handlers).
#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "market/datafileindex.h"
#include "market/weekstyle.h"
#include "session/codetable.h"
#include "session/trainingsession.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tessaly {

class CodeLookup;
class FormulaPanelHost;
class FormulaTreePanel;
class Prompter;
class TGP;
class TradingPage;

inline constexpr const char* kMainCaption = "Velqo复盘训练系统股票版";

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  // The prompter shows every message and outlives the window.
  TfrmMain(std::filesystem::path programFolder, std::string user, Prompter& prompter,
           QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Reads the user's settings, starts the session (resuming the saved
  // replay) and shows it. False when the session cannot start (the reason
  // was shown).
  bool Start();

  TrainingSession& session() { return *session_; }
  TGP* chart() const { return chart_; }
  TradingPage* tradingPage() const { return page_; }
  CodeLookup* codeLookup() const { return lookup_; }

 public slots:
  void Next();
  void TogglePlay();
  void Buy();
  void Sell();
  void RandomTraining();
  void ChoosePeriod(TWeekStyle period, int count);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Asks first (the session's question names an open position); yes saves
  // the settings, the account and the replay window.
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildReplayControls();
  void ChooseItem(const QString& item);
  // The order, stop and target boxes go to the session before it trades.
  void ForwardOrderBoxes();
  // The chart and the trading page as the session holds them now.
  void Refresh();
  void ShowPanel();
  void ShowLoad(LoadResult result);
  void StopPlay();
  void EnablePeriods();
  void ApplyStartMode();

  std::filesystem::path home_;
  std::string user_;
  Prompter& prompter_;
  std::unique_ptr<TrainingSession> session_;
  CodeTable codes_;
  DataFileIndex files_;

  FormulaTreePanel* panel_;
  TGP* chart_;
  FormulaPanelHost* host_;
  TradingPage* page_;
  CodeLookup* lookup_;
  QLineEdit* codeBox_ = nullptr;
  QPushButton* btnNext_ = nullptr;
  QPushButton* btnplay_ = nullptr;
  QRadioButton* startRandom_ = nullptr;
  QComboBox* startCount_ = nullptr;
  QTimer* tmrautorun_;
  std::vector<QPushButton*> minutePeriods_;
};

}  // namespace tessaly
