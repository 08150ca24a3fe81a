#include "chart/finput.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/prompter.h"

namespace tessaly {
namespace {

// INPUT takes whole numbers; the range is wide enough for any period or
// price level a formula asks for and stays clear of int overflow when the
// editor writes the values out.
constexpr int kSpinLimit = 99999999;

QSpinBox* MakeSpin(int value, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(-kSpinLimit, kSpinLimit);
  spin->setValue(value);
  return spin;
}

}  // namespace

TFInput::TFInput(Prompter* prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), prompter_(prompter) {
  setObjectName(QStringLiteral("TFInput"));
  setWindowTitle(QStringLiteral("可调变量辅助输入"));

  TitleButton = new QPushButton(QStringLiteral("可调变量辅助输入"), this);
  TitleButton->setObjectName(QStringLiteral("TitleButton"));
  TitleButton->setFocusPolicy(Qt::NoFocus);
  TitleButton->setAutoDefault(false);
  TitleButton->installEventFilter(this);
  CloseButton = new QPushButton(QStringLiteral("×"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  CloseButton->setFocusPolicy(Qt::NoFocus);
  CloseButton->setAutoDefault(false);
  CloseButton->setFixedWidth(TitleButton->sizeHint().height());
  auto* title = new QHBoxLayout;
  title->setSpacing(0);
  title->addWidget(TitleButton, 1);
  title->addWidget(CloseButton);

  Name = new QLineEdit(this);
  Name->setObjectName(QStringLiteral("Name"));
  Fmin = MakeSpin(1, this);
  Fmin->setObjectName(QStringLiteral("Fmin"));
  Fmax = MakeSpin(100, this);
  Fmax->setObjectName(QStringLiteral("Fmax"));
  FValue = MakeSpin(1, this);
  FValue->setObjectName(QStringLiteral("FValue"));
  FValue->setMaximum(Fmax->value());
  // The maximum bounds the default once it is entered, not at every digit:
  // typing 200 must not clamp the default to 2 on the way.
  Fmax->setKeyboardTracking(false);
  Fcur = MakeSpin(1, this);
  Fcur->setObjectName(QStringLiteral("Fcur"));
  Fcur->setEnabled(false);

  auto* grid = new QGridLayout;
  const std::pair<const char*, QWidget*> rows[] = {
      {"参数名：", Name}, {"最小值：", Fmin}, {"最大值：", Fmax}, {"缺省值：", FValue}, {"当前值：", Fcur},
  };
  int r = 0;
  for (const auto& [label, box] : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
    grid->addWidget(box, r, 1);
    ++r;
  }

  OkButton = new QPushButton(QStringLiteral("确定"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("取消"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 8, 12, 10);
  body->addLayout(grid);
  body->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 1);
  outer->setSpacing(0);
  outer->addLayout(title);
  outer->addLayout(body);
  // Without a caption bar the window needs an edge of its own.
  setStyleSheet(QStringLiteral("TFInput { border: 1px solid palette(dark); }"));

  connect(Fmax, &QSpinBox::valueChanged, FValue, &QSpinBox::setMaximum);
  connect(FValue, &QSpinBox::valueChanged, Fcur, &QSpinBox::setValue);
  connect(OkButton, &QPushButton::clicked, this, &TFInput::Confirm);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  Name->setFocus();
}

TFInput::~TFInput() = default;

QString TFInput::ParamName() const { return Name->text().trimmed(); }
int TFInput::Min() const { return Fmin->value(); }
int TFInput::Max() const { return Fmax->value(); }
int TFInput::Default() const { return FValue->value(); }

void TFInput::Confirm() {
  // A number still being typed counts as entered.
  for (QSpinBox* spin : {Fmin, Fmax, FValue}) spin->interpretText();
  if (ParamName().isEmpty()) {
    if (prompter_ != nullptr) prompter_->warning("请输入参数名！");
    Name->setFocus();
    return;
  }
  if (Max() < Min()) {
    Fmax->setFocus();
    Fmax->selectAll();
    return;
  }
  accept();
}

bool TFInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched != TitleButton) return QDialog::eventFilter(watched, event);
  // The title button stands in for the caption bar: pressing it and moving
  // the mouse moves the window.
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      dragging_ = true;
      dragOffset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (!dragging_) break;
      move(e->globalPosition().toPoint() - dragOffset_);
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!dragging_) break;
      dragging_ = false;
      return true;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tessaly
