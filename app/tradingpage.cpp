/*
 * Builds the trading group box: nine read-only account boxes in a form, then a grid with the
 * quantity, stop and target boxes, two share lists and the buy and sell buttons. Clicks and list
 * choices are re-emitted as the page's own signals. Show writes a session's AccountPanel into the
 * nine boxes, colours their text and overwrites the three order boxes.
 */
#include "app/tradingpage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "session/trainingsession.h"

namespace tessaly {
namespace {

// Holds the caption shown beside an account box and the object name the box gets. kBoxes and the
// pointer array in Show must keep the same order.
struct BoxSpec {
  const char* caption;
  const char* name;
};
// In the order of AccountPanel's fields.
constexpr BoxSpec kBoxes[9] = {
    {"总资产", "edtzzc"}, {"可用资金", "edtkyzj"}, {"当前价", "edtdqj"},
    {"最大可买", "edtzdkm"}, {"股票市值", "edtgpsz"}, {"成本价", "edtcbj"},
    {"持仓数量", "edtccsl"}, {"浮动盈亏", "edtfdyk"}, {"盈亏比例", "edtykbl"},
};

// Both lists offer the same five choices, and the page reports only the chosen index.
QComboBox* ShareList(const char* name, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->addItems({"全仓", "半仓", "1/3", "1/5", "1/10"});
  return list;
}

QLineEdit* Box(const char* name, const char* text, QWidget* parent) {
  auto* box = new QLineEdit(QString::fromUtf8(text), parent);
  box->setObjectName(name);
  return box;
}

}  // namespace

TradingPage::TradingPage(QWidget* parent) : QGroupBox("交易", parent) {
  auto* layout = new QVBoxLayout(this);
  auto* account = new QFormLayout;
  // boxes_ has nine slots, as kBoxes has, so the index is valid in both.
  for (size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i] = Box(kBoxes[i].name, "", this);
    boxes_[i]->setReadOnly(true);
    account->addRow(QString::fromUtf8(kBoxes[i].caption), boxes_[i]);
  }
  layout->addLayout(account);

  auto* order = new QGridLayout;
  // The order boxes read 0 until Show writes the session's texts.
  edtmmsl_ = Box("edtmmsl", "0", this);
  edtzsj_ = Box("edtzsj", "0", this);
  edtzyj_ = Box("edtzyj", "0", this);
  cbbbuy_ = ShareList("cbbbuy", this);
  cbbsell_ = ShareList("cbbsell", this);
  auto* buy = new QPushButton("买入", this);
  buy->setObjectName("Button1");
  auto* sell = new QPushButton("卖出", this);
  sell->setObjectName("Button3");
  order->addWidget(new QLabel("买卖数量", this), 0, 0);
  order->addWidget(edtmmsl_, 0, 1);
  order->addWidget(new QLabel("止损价", this), 1, 0);
  order->addWidget(edtzsj_, 1, 1);
  order->addWidget(new QLabel("止盈价", this), 2, 0);
  order->addWidget(edtzyj_, 2, 1);
  order->addWidget(new QLabel("仓位设置", this), 3, 0);
  order->addWidget(cbbbuy_, 3, 1);
  order->addWidget(buy, 4, 1);
  order->addWidget(new QLabel("仓位设置", this), 5, 0);
  order->addWidget(cbbsell_, 5, 1);
  order->addWidget(sell, 6, 1);
  layout->addLayout(order);
  layout->addStretch(1);

  connect(buy, &QPushButton::clicked, this, &TradingPage::buyClicked);
  connect(sell, &QPushButton::clicked, this, &TradingPage::sellClicked);
  // Only a user's choice fills the order box; Show never moves the lists.
  connect(cbbbuy_, &QComboBox::activated, this, &TradingPage::buyShareChosen);
  connect(cbbsell_, &QComboBox::activated, this, &TradingPage::sellShareChosen);
}

void TradingPage::Show(const AccountPanel& panel, const std::string& quantity, const std::string& stop,
                       const std::string& target) {
  // Field i of this array fills box i, whose caption is kBoxes[i]. Reordering either one puts
  // values under the wrong captions.
  const std::string* texts[9] = {&panel.totalAssets, &panel.funds,    &panel.price,
                                 &panel.maxBuy,      &panel.marketValue, &panel.averagePrice,
                                 &panel.quantity,    &panel.floating, &panel.ratio};
  // One colour is applied to all nine boxes on every call, so a change from red back to blue takes
  // effect.
  const QColor colour = panel.red ? Qt::red : Qt::blue;
  for (size_t i = 0; i < boxes_.size(); ++i) {
    QPalette p = boxes_[i]->palette();
    p.setColor(QPalette::Text, colour);
    boxes_[i]->setPalette(p);
    boxes_[i]->setText(QString::fromStdString(*texts[i]));
  }
  // Overwriting these boxes drops any text not yet forwarded to the session, which is why the main
  // window reads them before each trade.
  edtmmsl_->setText(QString::fromStdString(quantity));
  edtzsj_->setText(QString::fromStdString(stop));
  edtzyj_->setText(QString::fromStdString(target));
}

}  // namespace tessaly
