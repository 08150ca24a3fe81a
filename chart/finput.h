#pragma once
// TFInput, the parameter helper "可调变量辅助输入": a parameter's name, its
// range and its default, from which the formula editor builds an INPUT
// line. The window has no caption bar: it is dragged by its full-width title
// button and closed by the small button at the title's right.
//
// Invariants: Fcur always shows FValue's value (the current value of a new
// parameter is its default), and FValue never exceeds Fmax.
#include <QDialog>
#include <QPoint>
#include <QString>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tessaly {

class Prompter;

class TFInput : public QDialog {
  Q_OBJECT

 public:
  explicit TFInput(Prompter* prompter, QWidget* parent = nullptr);
  ~TFInput() override;

  // What the user entered; the name trimmed.
  QString ParamName() const;
  int Min() const;
  int Max() const;
  int Default() const;

  // The controls, for tests to work as a user would.
  QPushButton* TitleButton = nullptr;  // "可调变量辅助输入"
  QPushButton* CloseButton = nullptr;  // the small close button
  QLineEdit* Name = nullptr;           // "参数名："
  QSpinBox* Fmin = nullptr;            // "最小值："
  QSpinBox* Fmax = nullptr;            // "最大值："
  QSpinBox* FValue = nullptr;          // "缺省值："
  QSpinBox* Fcur = nullptr;            // "当前值：", disabled
  QPushButton* OkButton = nullptr;     // "确定"
  QPushButton* CancelButton = nullptr; // "取消"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // "确定": refuses an empty name and a maximum below the minimum, each
  // with the focus on the box to correct.
  void Confirm();

  Prompter* prompter_;
  // The press point of a drag by the title, relative to the window.
  QPoint dragOffset_;
  bool dragging_ = false;
};

}  // namespace tessaly
