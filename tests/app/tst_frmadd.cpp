// The account window against a real tessaly-server: what is refused before
// anything is sent, registration with its journal record, the password
// change, and the shown form of a long account name.
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/frmadd.h"
#include "app/shownname.h"
#include "online/accounttext.h"
#include "tests/app/appfixture.h"

using namespace tessaly;
using namespace tessaly::testing;

// Tests the account window (TFrmAdd) against a real tessaly-server that is started once for the
// suite, with a fresh program folder and a cleared prompter for each test. Each test fills the
// named line edits through Type, clicks the window's buttons, and then checks three things: the
// messages the RecordingPrompter caught, what the server now knows (RegisterOnServer,
// ServerAccepts) and what the journal in the program folder holds (RecordOf). The server outlives
// the tests, so each test registers names no other test uses.
struct AddForm {
  QString name, password, confirm, qq, tel, mail;
};
// Needed so AddForm can be a column type of the QTest data tables below.
Q_DECLARE_METATYPE(AddForm)

class TestFrmAdd : public QObject {
  Q_OBJECT

 private:
  // Started in initTestCase and shared by every test, so any account one test registers stays
  // registered for the others.
  SuiteServer server_;
  // Replaced in init, so each test's journal and config start absent.
  std::unique_ptr<TempDir> home_;
  std::unique_ptr<online::RemoteClient> client_;
  // Cleared in init; each test compares only the messages its own clicks produced.
  RecordingPrompter said_;

  // The current user is passed as stored, with its "vxq" edition code; the window shows the
  // shortened name (see shownName).
  std::unique_ptr<TFrmAdd> window(const std::string& currentUser = {}) {
    auto w = std::make_unique<TFrmAdd>(*client_, home_->path(), said_);
    w->setCurrentUser(currentUser);
    w->show();
    return w;
  }

  // Type clears each box before typing, so a second fill replaces the earlier text rather than
  // appending.
  void fill(TFrmAdd* w, const AddForm& f) {
    Type(Child<QLineEdit>(w, "edtAddName"), f.name);
    Type(Child<QLineEdit>(w, "edtAddPassword"), f.password);
    Type(Child<QLineEdit>(w, "edtAddConfirm"), f.confirm);
    Type(Child<QLineEdit>(w, "edtQq"), f.qq);
    Type(Child<QLineEdit>(w, "edtTel"), f.tel);
    Type(Child<QLineEdit>(w, "edtMail"), f.mail);
  }

  // The page is switched first; the name box is left as setCurrentUser filled it.
  void changePassword(TFrmAdd* w, const QString& oldPassword, const QString& newPassword) {
    w->showPage(TFrmAdd::kPageChangePassword);
    Type(Child<QLineEdit>(w, "edtOldPassword"), oldPassword);
    Type(Child<QLineEdit>(w, "edtNewPassword"), newPassword);
    QTest::mouseClick(Child<QPushButton>(w, "btnChangePassword"), Qt::LeftButton);
  }

 private slots:
  void initTestCase() {
    QVERIFY2(server_.start(), server_.error().c_str());
    client_ = std::make_unique<online::RemoteClient>(online::Endpoint{"127.0.0.1", server_.port()});
  }
  void init() {
    home_ = std::make_unique<TempDir>();
    said_.clear();
  }

  // Each row breaks one field of a valid form; the name is left empty here and set per row by the
  // test. Only the mismatched-passwords row expects both password boxes to be emptied.
  void refusedFormsReachNoServer_data() {
    QTest::addColumn<AddForm>("form");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("passwordsCleared");
    const AddForm ok{"", "pw1", "pw1", "10001", "13800000000", "a@example.com"};
    AddForm f = ok;
    f.mail.clear();
    QTest::addRow("an empty e-mail") << f << "带*标记的项目不能为空！" << false;
    f = ok;
    f.qq.clear();
    QTest::addRow("an empty QQ") << f << "带*标记的项目不能为空！" << false;
    f = ok;
    f.confirm = "pw2";
    QTest::addRow("passwords that differ") << f << "请确认两次输入密码一致且不为空！" << true;
    f = ok;
    f.password = f.confirm = "pw,1";
    QTest::addRow("a comma in the password") << f << QString::fromUtf8(online::kCommaInPasswordText) << false;
  }
  void refusedFormsReachNoServer() {
    QFETCH(AddForm, form);
    QFETCH(QString, message);
    QFETCH(bool, passwordsCleared);
    // One fresh name per row: the server must not know it afterwards.
    static int row = 0;
    const std::string name = "refused" + std::to_string(++row);
    form.name = QString::fromStdString(name);
    auto w = window();
    fill(w.get(), form);
    QTest::mouseClick(Child<QPushButton>(w.get(), "btnRegister"), Qt::LeftButton);
    QCOMPARE(said_.texts(), std::vector<std::string>{message.toStdString()});
    QCOMPARE(Child<QLineEdit>(w.get(), "edtAddPassword")->text().isEmpty(), passwordsCleared);
    QCOMPARE(Child<QLineEdit>(w.get(), "edtAddConfirm")->text().isEmpty(), passwordsCleared);
    QCOMPARE(Child<QLineEdit>(w.get(), "edtAddName")->text(), form.name);
    // No journal was created, and re-registering the name afterwards must succeed, so the refusal
    // happened before any request or record.
    QVERIFY(!std::filesystem::exists(home_->path() / "log.mt3"));
    // Nothing was registered: the name is still free.
    QVERIFY(RegisterOnServer(server_, name, "pw1"));
  }

  void registrationMakesTheAccountWithItsRecord() {
    auto w = window();
    fill(w.get(), {"frank", "fr4nk", "fr4nk", "10001", "13800000000", "frank@example.com"});
    QTest::mouseClick(Child<QPushButton>(w.get(), "btnRegister"), Qt::LeftButton);
    QCOMPARE(said_.texts(), std::vector<std::string>{"添加账户成功！"});
    QVERIFY(ServerAccepts(server_, "frank", "fr4nk"));
    // The journal keys the record by the stored user name, "vxq" plus the typed name; a new
    // registration leaves one equity point of 10000.0000 and funds of 10000.
    AccountRecord record = RecordOf(home_->path(), "vxqfrank");
    QCOMPARE(record.points, std::vector<std::string>{"10000.0000"});
    QCOMPARE(record.funds, 10000.0);

    // A second registration of the name is the server's refusal, shown as
    // it comes, and leaves the record alone.
    said_.clear();
    // The same form again: the server refuses a known name, and its reply is shown as the single
    // message.
    QTest::mouseClick(Child<QPushButton>(w.get(), "btnRegister"), Qt::LeftButton);
    QCOMPARE(said_.entries().size(), size_t(1));
    QVERIFY(said_.texts()[0] != "添加账户成功！" && !said_.texts()[0].empty());
    QCOMPARE(RecordOf(home_->path(), "vxqfrank").points, std::vector<std::string>{"10000.0000"});
  }

  // A journal that already holds the user with 50000 keeps that point; registering does not reset
  // it to 10000.
  void registrationKeepsTheTradesAJournalAlreadyHolds() {
    Journal journal(home_->path() / "log.mt3");
    QVERIFY(journal.CreateIfMissing());
    QVERIFY(journal.ResetUserJournal("vxqgrace", "50000"));
    auto w = window();
    fill(w.get(), {"grace", "gr4ce", "gr4ce", "10001", "13800000000", "grace@example.com"});
    QTest::mouseClick(Child<QPushButton>(w.get(), "btnRegister"), Qt::LeftButton);
    QCOMPARE(said_.texts(), std::vector<std::string>{"添加账户成功！"});
    QCOMPARE(RecordOf(home_->path(), "vxqgrace").points, std::vector<std::string>{"50000.0000"});
  }

  void passwordChange() {
    QVERIFY(RegisterOnServer(server_, "heidi", "old1"));
    auto w = window("vxqheidi");
    QCOMPARE(Child<QLineEdit>(w.get(), "edtChangeName")->text(), QStringLiteral("heidi"));

    // Refused in the window, since the server still accepts old1.
    changePassword(w.get(), "old1", "old1");
    QCOMPARE(said_.texts(), std::vector<std::string>{"新密码不能与旧密码相同！"});
    QVERIFY(ServerAccepts(server_, "heidi", "old1"));

    said_.clear();
    // A wrong old password yields exactly one message and leaves the server's password as it was.
    changePassword(w.get(), "not-it", "new2");
    QCOMPARE(said_.entries().size(), size_t(1));
    QVERIFY(ServerAccepts(server_, "heidi", "old1"));

    // Both passwords go trimmed; the message names the new one as set.
    said_.clear();
    // The old password carries a leading space and the new one a trailing space; the expected
    // message has two spaces after the trimmed new2.
    changePassword(w.get(), " old1", "new2 ");
    QCOMPARE(said_.texts(), std::vector<std::string>{"密码已修改为new2  请妥善保管！"});
    QVERIFY(ServerAccepts(server_, "heidi", "new2"));
  }

  // The rows show that ShownName drops the three-character code and keeps at most 20 characters,
  // counting code points, not bytes or UTF-16 units. The emoji row has 22 characters in 23 units
  // and keeps 20: the emoji plus 19 x.
  void shownName_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("shown");
    QTest::addRow("the edition code dropped") << "vxqalice" << "alice";
    QTest::addRow("25 characters shown as their first 20")
        << "vxqabcdefghijklmnopqrstuvwxy" << "abcdefghijklmnopqrst";
    QTest::addRow("characters, not bytes")
        << "vxq训练员一号训练员二号训练员三号训练员四号训练员五号" << "训练员一号训练员二号训练员三号训练员四号";
    const QString face = QString::fromUcs4(U"\U0001F600");  // two UTF-16 units
    QTest::addRow("beyond the basic plane") << "vxq" + face + QString(21, u'x') << face + QString(19, u'x');
    QTest::addRow("nothing but the code") << "vxq" << "";
  }
  void shownName() {
    QFETCH(QString, user);
    QFETCH(QString, shown);
    QCOMPARE(ShownName(user.toStdString()), shown);
  }

  // The boxes show the 20-character form, yet the change applies to the full 25-character account
  // on the server.
  void aLongNameShownShortStillNamesTheAccount() {
    const std::string name = "abcdefghijklmnopqrstuvwxy";
    QVERIFY(RegisterOnServer(server_, name, "long1"));
    auto w = window("vxq" + name);
    QCOMPARE(Child<QLineEdit>(w.get(), "edtAddName")->text(), QStringLiteral("abcdefghijklmnopqrst"));
    QCOMPARE(Child<QLineEdit>(w.get(), "edtChangeName")->text(), QStringLiteral("abcdefghijklmnopqrst"));
    changePassword(w.get(), "long1", "long2");
    QCOMPARE(said_.texts(), std::vector<std::string>{"密码已修改为long2  请妥善保管！"});
    QVERIFY(ServerAccepts(server_, name, "long2"));
  }

  // Reset empties only the name and both password boxes and leaves the contact boxes, such as
  // edtMail, intact. Refill empties all three boxes of the change page. Each moves the focus to
  // its page's name box, and neither shows a message.
  void resetAndRefillClearTheirPage() {
    auto w = window();
    fill(w.get(), {"ivan", "a", "b", "1", "2", "3"});
    QTest::mouseClick(Child<QPushButton>(w.get(), "btnReset"), Qt::LeftButton);
    for (const char* box : {"edtAddName", "edtAddPassword", "edtAddConfirm"})
      QVERIFY2(Child<QLineEdit>(w.get(), box)->text().isEmpty(), box);
    QCOMPARE(Child<QLineEdit>(w.get(), "edtMail")->text(), QStringLiteral("3"));
    QCOMPARE(w->focusWidget(), Child<QLineEdit>(w.get(), "edtAddName"));

    w->showPage(TFrmAdd::kPageChangePassword);
    for (const char* box : {"edtChangeName", "edtOldPassword", "edtNewPassword"})
      Type(Child<QLineEdit>(w.get(), box), "x");
    QTest::mouseClick(Child<QPushButton>(w.get(), "btnRefill"), Qt::LeftButton);
    for (const char* box : {"edtChangeName", "edtOldPassword", "edtNewPassword"})
      QVERIFY2(Child<QLineEdit>(w.get(), box)->text().isEmpty(), box);
    QCOMPARE(w->focusWidget(), Child<QLineEdit>(w.get(), "edtChangeName"));
    QVERIFY(said_.entries().empty());
  }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmAdd)
#include "tst_frmadd.moc"
