#pragma once
// The trading page ("交易"): the nine read-only account boxes and the order
// controls. It holds no account state: Show() writes what the session's
// panel says, and the buttons and share lists are only signalled to the
// main window, which forwards them to the session.
#include <QGroupBox>
#include <array>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tessaly {

struct AccountPanel;

class TradingPage : public QGroupBox {
  Q_OBJECT

 public:
  explicit TradingPage(QWidget* parent = nullptr);

  // The nine boxes (red when the panel says so, else blue) and the order,
  // stop and target boxes as the session holds them.
  void Show(const AccountPanel& panel, const std::string& quantity, const std::string& stop,
            const std::string& target);

  QLineEdit* quantityBox() const { return edtmmsl_; }
  QLineEdit* stopBox() const { return edtzsj_; }
  QLineEdit* targetBox() const { return edtzyj_; }

 signals:
  void buyClicked();
  void sellClicked();
  void buyShareChosen(int item);
  void sellShareChosen(int item);

 private:
  std::array<QLineEdit*, 9> boxes_{};
  QLineEdit* edtmmsl_;
  QLineEdit* edtzsj_;
  QLineEdit* edtzyj_;
  QComboBox* cbbbuy_;
  QComboBox* cbbsell_;
};

}  // namespace tessaly
