/*
 * Builds a two-tab account window. The register tab checks the form locally, sends it through
 * online::AddAccount and, only on a Done reply, makes the account's record in log.mt3. The
 * password tab sends name, old and new password through online::ChangePassword, which reports
 * through the prompter. showEvent fills both name boxes with the shortened form of the current
 * user. typedName turns that shortened form back into the full account name, so an untouched box
 * still names the right account.
 */
#include "app/frmadd.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string_view>
#include <vector>

#include "app/shownname.h"
#include "base/prompter.h"
#include "base/programfolder.h"
#include "online/accountcalls.h"
#include "trading/journal.h"

namespace tessaly {
namespace {

// The starting capital of an account registered here; a first login without
// registration on this computer gets the login's own (Journal).
constexpr const char* kRegisteredCapital = "10000";
// Shown when the password and its confirmation differ.
constexpr const char* kPasswordsDifferText = "请确认两次输入密码一致且不为空！";

// Object names let widgets be found by name. With secret set, the box echoes its text as a
// password.
QLineEdit* Box(const char* objectName, QWidget* parent, bool secret = false) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(objectName);
  if (secret) box->setEchoMode(QLineEdit::Password);
  return box;
}

// autoDefault is off so Enter in a box never presses one of these buttons.
QPushButton* Button(const QString& text, const char* objectName, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(objectName);
  button->setAutoDefault(false);
  return button;
}

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

TFrmAdd::TFrmAdd(online::RemoteClient& client, std::filesystem::path programFolder, Prompter& prompter,
                 QWidget* parent)
    : QWidget(parent, Qt::Window), client_(client), folder_(std::move(programFolder)), prompter_(prompter) {
  setObjectName("FrmAdd");
  setWindowTitle(QStringLiteral("帐号管理"));
  pages_ = new QTabWidget(this);
  pages_->setObjectName("pages");

  // The page is made without a parent; addTab reparents it to the tab widget, which then owns it.
  auto* add = new QWidget;
  edtAddName_ = Box("edtAddName", add);
  edtAddPassword_ = Box("edtAddPassword", add, true);
  edtAddConfirm_ = Box("edtAddConfirm", add, true);
  edtQq_ = Box("edtQq", add);
  edtTel_ = Box("edtTel", add);
  edtMail_ = Box("edtMail", add);
  auto* addForm = new QFormLayout;
  addForm->addRow(QStringLiteral("用户名*"), edtAddName_);
  addForm->addRow(QStringLiteral("密码*"), edtAddPassword_);
  addForm->addRow(QStringLiteral("确认密码*"), edtAddConfirm_);
  addForm->addRow(QStringLiteral("QQ*"), edtQq_);
  addForm->addRow(QStringLiteral("电话*"), edtTel_);
  addForm->addRow(QStringLiteral("邮箱*"), edtMail_);
  auto* btnRegister = Button(QStringLiteral("注册"), "btnRegister", add);
  auto* btnReset = Button(QStringLiteral("重置"), "btnReset", add);
  auto* addButtons = new QHBoxLayout;
  addButtons->addStretch();
  addButtons->addWidget(btnRegister);
  addButtons->addWidget(btnReset);
  auto* addLayout = new QVBoxLayout(add);
  addLayout->addLayout(addForm);
  addLayout->addWidget(new QLabel(QStringLiteral("带*标记的项目为必填项"), add));
  addLayout->addStretch();
  addLayout->addLayout(addButtons);
  pages_->addTab(add, QStringLiteral("添加"));

  auto* change = new QWidget;
  edtChangeName_ = Box("edtChangeName", change);
  edtOldPassword_ = Box("edtOldPassword", change, true);
  edtNewPassword_ = Box("edtNewPassword", change, true);
  auto* changeForm = new QFormLayout;
  changeForm->addRow(QStringLiteral("用户名"), edtChangeName_);
  changeForm->addRow(QStringLiteral("原密码"), edtOldPassword_);
  changeForm->addRow(QStringLiteral("新密码"), edtNewPassword_);
  auto* btnChange = Button(QStringLiteral("修改密码"), "btnChangePassword", change);
  auto* btnRefill = Button(QStringLiteral("重填"), "btnRefill", change);
  auto* changeButtons = new QHBoxLayout;
  changeButtons->addStretch();
  changeButtons->addWidget(btnChange);
  changeButtons->addWidget(btnRefill);
  auto* changeLayout = new QVBoxLayout(change);
  changeLayout->addLayout(changeForm);
  changeLayout->addStretch();
  changeLayout->addLayout(changeButtons);
  pages_->addTab(change, QStringLiteral("修改密码"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  resize(360, 330);

  connect(btnRegister, &QPushButton::clicked, this, &TFrmAdd::onRegister);
  connect(btnReset, &QPushButton::clicked, this, &TFrmAdd::onReset);
  connect(btnChange, &QPushButton::clicked, this, &TFrmAdd::onChangePassword);
  connect(btnRefill, &QPushButton::clicked, this, &TFrmAdd::onRefill);
}

// Page values equal tab indices because the add tab was added first and the password tab second.
void TFrmAdd::showPage(Page page) { pages_->setCurrentIndex(page); }

// A spontaneous show, such as restoring from the taskbar, keeps whatever the user typed. Only a
// show asked for by the program refills the boxes, and only when someone is logged in.
void TFrmAdd::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || currentUser_.empty()) return;
  filledName_ = ShownName(currentUser_);
  edtAddName_->setText(filledName_);
  edtChangeName_->setText(filledName_);
}

std::string TFrmAdd::typedName(const QLineEdit* box) const {
  // The shown form may be cut short; sending it would name another account
  // (or none), so the name the box was filled from stands for it.
  const size_t code = std::string_view(online::kEditionCode).size();
  // The full name is everything after the edition code in currentUser_. It is used only while the
  // box still holds exactly what showEvent put there; once the user edits the box, the typed text
  // is sent.
  if (currentUser_.size() > code && box->text() == filledName_) return currentUser_.substr(code);
  return Text(box);
}

// Checks run in order: the first empty field stops with one message. A mismatch clears both
// password boxes and returns. The mismatch check comes after the emptiness check, so it always
// compares two non-empty passwords.
void TFrmAdd::onRegister() {
  const std::vector<const QLineEdit*> required = {edtAddName_, edtAddPassword_, edtAddConfirm_,
                                                  edtQq_,      edtTel_,         edtMail_};
  for (const QLineEdit* box : required) {
    if (box->text().isEmpty()) {
      prompter_.info(online::kFieldsRequiredText);
      return;
    }
  }
  if (edtAddPassword_->text() != edtAddConfirm_->text()) {
    prompter_.info(kPasswordsDifferText);
    edtAddPassword_->clear();
    edtAddConfirm_->clear();
    return;
  }
  const std::string name = typedName(edtAddName_);
  const online::NewAccount account{name, Text(edtAddPassword_), Text(edtQq_), Text(edtTel_), Text(edtMail_)};
  // Only a Done reply makes the local record, under the edition code plus the name that was sent.
  if (online::AddAccount(client_, account, prompter_) == online::AccountReply::Done)
    createAccountRecord(online::kEditionCode + name);
}

void TFrmAdd::createAccountRecord(const std::string& user) {
  // The record is made for an account the journal does not know yet. A
  // journal that already holds this user's trades (copied from another
  // computer, or of an account of the same name on another server) keeps
  // them: a reset here would delete them.
  Journal journal(ResolvePath(folder_, "log.mt3"));
  std::vector<PropertyRow> points;
  // The chain stops at the first failure. The file is created if missing and the user's equity
  // points are read. A user with no points is reset with the registered capital of 10000. A user
  // with points is left as is. Any failure is reported with the journal's error text.
  const bool done = journal.CreateIfMissing() && journal.EquityPoints(user, &points) &&
                    (!points.empty() || journal.ResetUserJournal(user, kRegisteredCapital));
  if (!done) prompter_.error(journal.error());
}

// Only the name and both password boxes are cleared; QQ, phone and mail keep their text.
void TFrmAdd::onReset() {
  edtAddPassword_->clear();
  edtAddConfirm_->clear();
  edtAddName_->clear();
  edtAddName_->setFocus();
}

// Nothing is checked here; the call reports success or refusal through the prompter itself.
void TFrmAdd::onChangePassword() {
  online::ChangePassword(client_, typedName(edtChangeName_), Text(edtOldPassword_), Text(edtNewPassword_),
                         prompter_);
}

void TFrmAdd::onRefill() {
  edtChangeName_->clear();
  edtOldPassword_->clear();
  edtNewPassword_->clear();
  edtChangeName_->setFocus();
}

}  // namespace tessaly
