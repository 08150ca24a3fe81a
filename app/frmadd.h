#pragma once
// The account window "帐号管理": page "添加" registers a new account on the
// account server, page "修改密码" changes an account's password. It is a
// window of its own, never modal, opened from the login window (and later
// from the main window).
//
// Every check that can be made here is made before anything is sent: a
// refused form never reaches the server. A registered account gets its
// account record in the local journal at once, with the registration's
// starting capital.
#include <QWidget>
#include <filesystem>
#include <string>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tessaly {

class Prompter;

namespace online {
class RemoteClient;
}

class TFrmAdd : public QWidget {
  Q_OBJECT

 public:
  enum Page { kPageAdd = 0, kPageChangePassword = 1 };

  // The client, the prompter and the folder outlive the window.
  TFrmAdd(online::RemoteClient& client, std::filesystem::path programFolder, Prompter& prompter,
          QWidget* parent = nullptr);

  // The logged-in user's current user name ("vxq" + name), empty while
  // nobody is logged in. Showing the window puts its shown form into the
  // user-name boxes of both pages.
  void setCurrentUser(const std::string& user) { currentUser_ = user; }
  void showPage(Page page);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void onRegister();
  // The registered account's record in the local journal.
  void createAccountRecord(const std::string& user);
  void onReset();
  void onChangePassword();
  void onRefill();
  // The typed account name of a user-name box: the box's text, or the whole
  // account name while the box still holds the shortened form put there
  // from the current user.
  std::string typedName(const QLineEdit* box) const;

  online::RemoteClient& client_;
  std::filesystem::path folder_;
  Prompter& prompter_;
  std::string currentUser_;
  QString filledName_;  // what showEvent put into the user-name boxes

  QTabWidget* pages_;
  // Page "添加".
  QLineEdit* edtAddName_;
  QLineEdit* edtAddPassword_;
  QLineEdit* edtAddConfirm_;
  QLineEdit* edtQq_;
  QLineEdit* edtTel_;
  QLineEdit* edtMail_;
  // Page "修改密码".
  QLineEdit* edtChangeName_;
  QLineEdit* edtOldPassword_;
  QLineEdit* edtNewPassword_;
};

}  // namespace tessaly
