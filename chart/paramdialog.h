#pragma once
// TTTiao, the parameter window "指标参数调整": one row per INPUT parameter
// of a chart window's formula — the name, a spin box over the parameter's
// range and the range as "min--max". Every change of a spin box rewrites
// the parameter's INPUT line in the window's formula text (kept here, the
// hidden Memo1) and hands the whole text to the apply callback, which sets
// it as the window's program and repaints the chart; so the chart follows
// every click of the arrows. "恢复缺省" sets every row back to its default,
// each change applied the same way.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "formula/tgs.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace tessaly {

class TTTiao : public QDialog {
  Q_OBJECT

 public:
  using ApplyText = std::function<void(const std::string& programText)>;

  // gs: the window being adjusted; its parameters (ParamStr up to the first
  // slot without a name) and program text are read once, here.
  TTTiao(const TGS& gs, ApplyText apply, QWidget* parent = nullptr);

  int Num() const { return static_cast<int>(rows_.size()); }
  QSpinBox* SpinBox(int k) const { return rows_[static_cast<size_t>(k)].spin; }
  QLabel* NameLabel(int k) const { return rows_[static_cast<size_t>(k)].name; }
  QLabel* RangeLabel(int k) const { return rows_[static_cast<size_t>(k)].range; }
  QPushButton* DefaultsButton() const { return defaults_; }
  QPushButton* CloseButton() const { return close_; }
  // The formula text as the last change left it.
  const std::string& ProgramText() const { return memo1_; }

 public slots:
  void RestoreDefaults();

 private:
  struct Row {
    Param param;
    QLabel* name = nullptr;
    QSpinBox* spin = nullptr;
    QLabel* range = nullptr;
  };
  void Changed(size_t k, int value);

  std::vector<Row> rows_;
  std::string memo1_;
  ApplyText apply_;
  QPushButton* defaults_;
  QPushButton* close_;
};

}  // namespace tessaly
