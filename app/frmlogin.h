#pragma once
// The login window "登录": shown modally before the main window. It fetches
// the account server's address, connects the account client and the file
// channel, logs the user in, remembers the login when asked, and prepares
// the local files the trainer needs (log.mt3, sxf.db).
//
// Life of the window:
//   connectServer()  what opening the window does: the IP.list download,
//                    the endpoint, both connections, the remembered login.
//                    False (after "连接服务器有误，请检查杀软网络和防火墙")
//                    when the server cannot be reached: the program ends.
//   show             creates log.mt3 and sxf.db when missing, fills the
//                    title and version labels.
//   exec             ends with Accepted after a login, Rejected on "退出",
//                    or kLowVersion when the server requires a newer
//                    program (the program then ends as well).
// After Accepted the window hands its two connections to whoever runs the
// session (takeRemoteClient, takeFileChannel).
#include <QDialog>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "online/adapteraddress.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tessaly {

class Prompter;
class TFrmAdd;

namespace online {
class FileChannel;
class RemoteClient;
}  // namespace online

struct LoginSetup {
  std::filesystem::path programFolder;
  // Where IP.list is fetched from (kDefaultIpListUrl when empty).
  QString ipListUrl;
  // The program's --server value (HOST[:PORT]); empty when not given.
  std::string serverOverride;
  // The adapter address sent with the login; the system's when null.
  std::shared_ptr<const online::AdapterAddress> adapter;
  // Opens a web page in the system browser; QDesktopServices when empty.
  std::function<void(const QUrl&)> openUrl;
};

class TFrmLogin : public QDialog {
  Q_OBJECT

 public:
  // The result of a login refused for an old program version.
  static constexpr int kLowVersion = 2;

  TFrmLogin(LoginSetup setup, Prompter& prompter, QWidget* parent = nullptr);
  ~TFrmLogin() override;

  bool connectServer();
  // What made connectServer() fail, for the log (the user sees the fixed text).
  const std::string& openError() const { return openError_; }

  // After a login: the account name the server returned and the current
  // user name ("vxq" + the typed name).
  const std::string& sname() const { return sname_; }
  const std::string& currentUser() const { return currentUser_; }

  std::unique_ptr<online::RemoteClient> takeRemoteClient();
  std::unique_ptr<online::FileChannel> takeFileChannel();

  // The account window, once "注册账号" has made it.
  TFrmAdd* accountWindow() const { return frmAdd_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void login();
  void onRegisterClicked();
  void onRememberClicked();
  // Writes the remembered login as the check box says.
  void saveRememberedLogin();
  void prepareLocalFiles();

  LoginSetup setup_;
  Prompter& prompter_;
  std::unique_ptr<online::RemoteClient> client_;
  std::unique_ptr<online::FileChannel> files_;
  std::string openError_;
  std::string sname_;
  std::string currentUser_;
  bool prepared_ = false;

  QLabel* lblTitle_;
  QLabel* lblVersion_;
  QLineEdit* edtName_;
  QLineEdit* edtPassword_;
  QCheckBox* chkRemember_;
  TFrmAdd* frmAdd_ = nullptr;
};

}  // namespace tessaly
