/*
 * Runs the frameless, modal login dialog. connectServer must run before exec: it resolves the
 * account endpoint, makes the account client and the file channel, and fills the boxes from the
 * remembered login. The first show creates the local journal and fee table if they are missing.
 * login calls online::Login with the typed name and password, then handles an error, a refusal
 * (possibly ending with kLowVersion) or success. Success saves the remembered login, makes sure
 * the user's journal exists and accepts the dialog. The account window from "注册账号" uses the same
 * client, so reject and the destructor delete it before the connections go.
 */
#include "app/frmlogin.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/frmadd.h"
#include "app/iplist.h"
#include "app/loginbanner.h"
#include "app/shownname.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "online/accountcalls.h"
#include "online/endpoint.h"
#include "online/filechannel.h"
#include "online/remoteclient.h"
#include "online/scramble.h"
#include "session/settings.h"
#include "trading/feetable.h"
#include "trading/journal.h"

namespace tessaly {
namespace {

// One fixed message for every connectServer failure; the detail goes to openError_.
constexpr const char* kConnectFailedText = "连接服务器有误，请检查杀软网络和防火墙";
constexpr const char* kProgramTitle = "Tessaly 盘感训练";

QPushButton* Button(const QString& text, const char* objectName, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(objectName);
  // Enter in a box logs in through the box's own signal; a default button
  // would log in a second time.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

// Empty setup fields get defaults here, so a caller can supply its own adapter or URL opener and
// leave the rest empty.
TFrmLogin::TFrmLogin(LoginSetup setup, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), setup_(std::move(setup)), prompter_(prompter) {
  setObjectName("FrmLogin");
  setWindowTitle(QStringLiteral("登录"));
  if (setup_.ipListUrl.isEmpty()) setup_.ipListUrl = kDefaultIpListUrl;
  if (!setup_.adapter) setup_.adapter = std::make_shared<online::SystemAdapterAddress>();
  if (!setup_.openUrl) setup_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

  // Without a border of its own the window draws one, so it does not melt
  // into whatever lies behind it.
  auto* frame = new QFrame(this);
  frame->setObjectName("frame");
  frame->setStyleSheet(QStringLiteral("#frame { border: 1px solid #1f4e79; }"));

  auto* banner = new LoginBanner(frame);
  banner->setObjectName("picture");
  lblTitle_ = new QLabel(banner);
  lblTitle_->setObjectName("lblTitle");
  lblTitle_->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));
  lblVersion_ = new QLabel(banner);
  lblVersion_->setObjectName("lblVersion");
  lblVersion_->setStyleSheet(QStringLiteral("color: #c8d8f0;"));
  // The labels lie on the picture; the picture still takes the drag.
  lblTitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblVersion_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* bannerLayout = new QVBoxLayout(banner);
  bannerLayout->setContentsMargins(18, 14, 12, 8);
  bannerLayout->addWidget(lblTitle_);
  bannerLayout->addStretch();
  bannerLayout->addWidget(lblVersion_, 0, Qt::AlignRight);

  edtName_ = new QLineEdit(frame);
  edtName_->setObjectName("edtName");
  edtPassword_ = new QLineEdit(frame);
  edtPassword_->setObjectName("edtPassword");
  edtPassword_->setEchoMode(QLineEdit::Password);
  chkRemember_ = new QCheckBox(QStringLiteral("记住密码"), frame);
  chkRemember_->setObjectName("chkRemember");
  auto* btnRegister = Button(QStringLiteral("注册账号"), "btnRegister", frame);
  btnRegister->setFlat(true);
  btnRegister->setCursor(Qt::PointingHandCursor);
  btnRegister->setStyleSheet(QStringLiteral("color: #1f4e79; text-decoration: underline;"));
  auto* btnLogin = Button(QStringLiteral("登录"), "btnLogin", frame);
  auto* btnQuit = Button(QStringLiteral("退出"), "btnQuit", frame);

  auto* form = new QFormLayout;
  form->setContentsMargins(40, 16, 40, 0);
  form->addRow(QStringLiteral("用户名"), edtName_);
  form->addRow(QStringLiteral("密码"), edtPassword_);
  auto* options = new QHBoxLayout;
  options->addWidget(chkRemember_);
  options->addStretch();
  options->addWidget(btnRegister);
  form->addRow(QString(), options);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(40, 8, 40, 16);
  buttons->addStretch();
  buttons->addWidget(btnLogin);
  buttons->addWidget(btnQuit);

  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(1, 1, 1, 1);
  frameLayout->setSpacing(0);
  frameLayout->addWidget(banner);
  frameLayout->addLayout(form);
  frameLayout->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  // A fixed size keeps the banner and form laid out as built, since the frameless window cannot be
  // resized by the user anyway.
  setFixedSize(420, 300);

  // The login button and Enter in either box all lead to login.
  connect(btnLogin, &QPushButton::clicked, this, &TFrmLogin::login);
  connect(edtName_, &QLineEdit::returnPressed, this, &TFrmLogin::login);
  connect(edtPassword_, &QLineEdit::returnPressed, this, &TFrmLogin::login);
  // "退出" goes through the overridden reject, so it also tears down the connections.
  connect(btnQuit, &QPushButton::clicked, this, &TFrmLogin::reject);
  connect(btnRegister, &QPushButton::clicked, this, &TFrmLogin::onRegisterClicked);
  connect(chkRemember_, &QCheckBox::clicked, this, &TFrmLogin::onRememberClicked);
}

// Members such as client_ are destroyed before the QDialog base deletes its children, so without
// this explicit delete the account window would outlive the client it calls.
TFrmLogin::~TFrmLogin() {
  // The account window calls through the client: it goes first.
  delete frmAdd_;
}

bool TFrmLogin::connectServer() {
  // The IP list is fetched first. The resolver also gets the account-server environment variable
  // (null when unset) and the --server value. When it fails, it writes its reason into openError_.
  const std::string ipList = DownloadIpList(setup_.ipListUrl, setup_.programFolder);
  online::Endpoint endpoint;
  if (!online::ResolveAccountEndpoint(ipList, std::getenv(online::kAccountServerEnv), setup_.serverOverride,
                                      &endpoint, &openError_)) {
    prompter_.error(kConnectFailedText);
    return false;
  }
  // The client exists even if its connect fails below; login and registration only check that the
  // pointer is set.
  client_ = std::make_unique<online::RemoteClient>(endpoint);

  // A settings file that does not read leaves the boxes empty; the main
  // window reports it when it loads the settings.
  RememberedLogin remembered;
  std::string ignored;
  LoadRememberedLogin(SettingsPath(setup_.programFolder), &remembered, &ignored);
  std::string password;
  // A stored password that does not unscramble shows as an empty box instead of garbage.
  if (!online::UnscramblePassword(remembered.password, &password)) password.clear();
  edtName_->setText(QString::fromStdString(remembered.name));
  edtPassword_->setText(QString::fromStdString(password));
  chkRemember_->setChecked(remembered.remember);

  files_ = std::make_unique<online::FileChannel>(endpoint);
  // The client connects first; the file channel is tried only after it succeeds. openError_
  // records the error of whichever failed first.
  if (!client_->connect()) {
    openError_ = client_->error();
  } else if (!files_->connect()) {
    openError_ = files_->error();
  } else {
    return true;
  }
  prompter_.error(kConnectFailedText);
  return false;
}

// After a take, the member is null, so login and onRegisterClicked do nothing.
std::unique_ptr<online::RemoteClient> TFrmLogin::takeRemoteClient() { return std::move(client_); }
std::unique_ptr<online::FileChannel> TFrmLogin::takeFileChannel() { return std::move(files_); }

void TFrmLogin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // prepared_ limits the local-file work and the label texts to the first show in the window's
  // life.
  if (prepared_) return;
  prepared_ = true;
  prepareLocalFiles();
  lblTitle_->setText(QString::fromUtf8(kProgramTitle));
  lblVersion_->setText(QStringLiteral(TESSALY_VERSION_TEXT));
  // The labels got their texts after the layout was made; it is put right
  // before the first paint rather than one event later.
  lblVersion_->parentWidget()->layout()->activate();
}

// Failures are reported but do not stop the window from showing.
void TFrmLogin::prepareLocalFiles() {
  Journal journal(ResolvePath(setup_.programFolder, "log.mt3"));
  if (!journal.CreateIfMissing()) prompter_.error(journal.error());
  std::string error;
  if (!EnsureFeeTable(ResolvePath(setup_.programFolder, "sxf.db"), &error)) prompter_.error(error);
}

void TFrmLogin::login() {
  // With no client (never connected, or already handed over) there is nothing to log in with.
  if (!client_) return;
  const QString typed = edtName_->text();
  const online::LoginOutcome outcome = online::Login(*client_, files_.get(), typed.toStdString(),
                                                     edtPassword_->text().toStdString(), setup_.adapter->Get());
  switch (outcome.kind) {
    case online::LoginOutcome::Kind::Error:
      prompter_.error(outcome.error);
      return;
    case online::LoginOutcome::Kind::Refused: {
      const online::LoginFailure& failure = outcome.failure;
      prompter_.info(failure.message);
      const bool tooOld = failure.kind == online::LoginFailure::Kind::LowVersion;
      if (tooOld) setup_.openUrl(QUrl(QString::fromStdString("http://" + failure.page)));
      edtName_->clear();
      edtPassword_->clear();
      edtName_->setFocus();
      if (tooOld) done(kLowVersion);
      return;
    }
    case online::LoginOutcome::Kind::Success:
      break;
  }
  // The remembered login is saved before the journal check, so a journal failure still leaves it
  // written.
  sname_ = outcome.sname;
  currentUser_ = CurrentUserOf(typed);
  saveRememberedLogin();
  Journal journal(ResolvePath(setup_.programFolder, "log.mt3"));
  if (!journal.EnsureUserJournal(currentUser_)) {
    // Without its account record the session cannot start; the user may
    // try again once the journal is put right.
    prompter_.error(journal.error());
    return;
  }
  // Keeps an open account window's name boxes in step with the user who just logged in.
  if (frmAdd_) frmAdd_->setCurrentUser(currentUser_);
  accept();
}

void TFrmLogin::saveRememberedLogin() {
  // When unchecked, an empty password is stored. Unchecking the box therefore wipes a saved
  // password at once, through onRememberClicked.
  const bool remember = chkRemember_->isChecked();
  const RememberedLogin login{edtName_->text().toStdString(),
                              remember ? online::ScramblePassword(edtPassword_->text().toStdString()) : "",
                              remember};
  std::string error;
  if (!SaveRememberedLogin(SettingsPath(setup_.programFolder), login, &error)) prompter_.error(error);
}

void TFrmLogin::onRememberClicked() { saveRememberedLogin(); }

void TFrmLogin::onRegisterClicked() {
  if (!client_) return;
  // The account window is made once and then reused. Being a child of this dialog, it stays usable
  // while the dialog is modal.
  if (!frmAdd_) {
    // A child window, so the modal login window leaves it usable.
    frmAdd_ = new TFrmAdd(*client_, setup_.programFolder, prompter_, this);
    frmAdd_->setCurrentUser(currentUser_);
  }
  frmAdd_->showPage(TFrmAdd::kPageAdd);
  frmAdd_->show();
  frmAdd_->raise();
  frmAdd_->activateWindow();
}

void TFrmLogin::reject() {
  // The account window calls through the client that goes now.
  delete frmAdd_;
  // Nulling the pointer makes the destructor's delete a no-op. Escape also reaches this override,
  // since QDialog closes through reject.
  frmAdd_ = nullptr;
  client_.reset();
  files_.reset();
  QDialog::reject();
}

}  // namespace tessaly
