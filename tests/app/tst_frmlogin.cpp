// The login window against a real tessaly-server: the address from IP.list
// (or an override), the remembered login in config.ini, the account record
// of a first login, the failure texts, and the window's results.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <sys/stat.h>

#include <fstream>

#include "app/frmadd.h"
#include "app/frmlogin.h"
#include "online/filechannel.h"
#include "online/scramble.h"
#include "session/settings.h"
#include "tests/app/appfixture.h"

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// The adapter address every window in this suite reports, through the FixedAdapterAddress that
// setup() hands to the window.
constexpr const char* kMac = "00-1A-2B-3C-4D-5E";

// A loopback port nobody listens on (taken from the system, then let go).
uint16_t ClosedPort() {
  // Listening on port 0 lets the system pick a free loopback port; closing the probe frees it
  // again, so a connection to it is refused unless something else takes the port meanwhile.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const uint16_t port = probe.serverPort();
  probe.close();
  return port;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Each search restarts one past the last hit, so overlapping hits count: Count("aaa", "aa")
  // finds 0, then 1, then stops, giving 2.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

class TestFrmLogin : public QObject {
  Q_OBJECT

 private:
  // Started once for the whole run, so accounts registered in initTestCase and lines in its log
  // carry over from one test to the next.
  SuiteServer server_;
  // Replaced in init() so each test gets an empty program folder.
  std::unique_ptr<TempDir> home_;
  RecordingPrompter said_;
  // Collects every URL the window asks to open through openUrl, instead of opening it.
  QList<QUrl> opened_;

  // Builds the window's inputs on this test's folder: the IP.list address is the suite server's
  // unless one is given, and the server override stays empty unless given.
  LoginSetup setup(const std::string& serverOverride = {}, const QString& ipListUrl = {}) {
    LoginSetup s;
    s.programFolder = home_->path();
    s.ipListUrl = ipListUrl.isEmpty() ? server_.ipListUrl() : ipListUrl;
    s.serverOverride = serverOverride;
    s.adapter = std::make_shared<online::FixedAdapterAddress>(kMac);
    // The lambda captures this, so it only records into opened_ of the running test object.
    s.openUrl = [this](const QUrl& url) { opened_.push_back(url); };
    return s;
  }

  // A window that has connected and been shown, as the program opens it.
  std::unique_ptr<TFrmLogin> openWindow(LoginSetup s) {
    auto window = std::make_unique<TFrmLogin>(std::move(s), said_);
    // qFatal ends the whole run, because QVERIFY returns from its function and cannot be used in a
    // helper that returns a window.
    if (!window->connectServer()) qFatal("connectServer: %s", window->openError().c_str());
    window->show();
    return window;
  }
  std::unique_ptr<TFrmLogin> openWindow() { return openWindow(setup()); }

  RememberedLogin remembered() const {
    RememberedLogin r;
    std::string error;
    // Reads back what the window saved under this test's folder; a load failure ends the run.
    if (!LoadRememberedLogin(SettingsPath(home_->path()), &r, &error)) qFatal("%s", error.c_str());
    return r;
  }

 private slots:
  // Runs once before all tests, so alice and bob exist on the server for each of them.
  void initTestCase() {
    QVERIFY2(server_.start(), server_.error().c_str());
    QVERIFY(RegisterOnServer(server_, "alice", "s3cret"));
    QVERIFY(RegisterOnServer(server_, "bob", "b0bpass"));
  }
  void init() {
    // A new folder per test keeps IP.list, config and journal files from one test out of the next.
    home_ = std::make_unique<TempDir>();
    said_.clear();
    opened_.clear();
  }

  void opensThroughIpListAndPreparesTheFolder() {
    // Built without openWindow so the folder can be checked between connecting and showing.
    auto window = std::make_unique<TFrmLogin>(setup(), said_);
    QVERIFY2(window->connectServer(), window->openError().c_str());
    std::string ipList;
    QVERIFY(ReadWholeFile(home_->path() / "IP.list", &ipList));
    // Only the first line of IP.list is compared, up to the first CR or LF, so its line ending
    // does not matter.
    QCOMPARE(ipList.substr(0, ipList.find_first_of("\r\n")), server_.endpoint());
    // The files are made when the window is shown, not before.
    QVERIFY(!std::filesystem::exists(home_->path() / "log.mt3"));
    window->show();
    QVERIFY(std::filesystem::exists(home_->path() / "log.mt3"));
    QVERIFY(std::filesystem::exists(home_->path() / "sxf.db"));
    QCOMPARE(window->windowTitle(), QStringLiteral("登录"));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!Child<QLabel>(window.get(), "lblTitle")->text().isEmpty());
    QVERIFY(!Child<QLabel>(window.get(), "lblVersion")->text().isEmpty());
    // A successful open shows nothing to the user.
    QVERIFY(said_.entries().empty());
  }

  void overridesWinOverIpListAndAFailedDownloadIsSilent() {
    // IP.list from nowhere, the server named by TESSALY_SERVER.
    qputenv("TESSALY_SERVER", QByteArray::fromStdString(server_.endpoint()));
    // The IP.list download goes to a closed port and fails, leaving the environment variable to
    // name the server.
    auto window = std::make_unique<TFrmLogin>(
        setup({}, QString("http://127.0.0.1:%1/IP.list").arg(ClosedPort())), said_);
    const bool connected = window->connectServer();
    // Cleared before the checks, so a failing QVERIFY, which returns early, cannot leave the
    // override set for later tests.
    qputenv("TESSALY_SERVER", "");
    QVERIFY2(connected, window->openError().c_str());
    QVERIFY(said_.entries().empty());
    QVERIFY(!std::filesystem::exists(home_->path() / "IP.list"));

    // An explicit server beats IP.list: here one nobody listens on.
    auto unreachable =
        std::make_unique<TFrmLogin>(setup("127.0.0.1:" + std::to_string(ClosedPort())), said_);
    QVERIFY(!unreachable->connectServer());
    // An unreachable server gives exactly one prompt, of kind "error".
    QCOMPARE(said_.texts(), std::vector<std::string>{"连接服务器有误，请检查杀软网络和防火墙"});
    QCOMPARE(said_.entries()[0].kind, std::string("error"));
  }

  void loginMakesTheAccountRecordAndRemembersThePassword() {
    auto window = openWindow();
    Type(Child<QLineEdit>(window.get(), "edtName"), "alice");
    Type(Child<QLineEdit>(window.get(), "edtPassword"), "s3cret");
    QTest::mouseClick(Child<QCheckBox>(window.get(), "chkRemember"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(window.get(), "btnLogin"), Qt::LeftButton);

    QCOMPARE(window->result(), int(QDialog::Accepted));
    QVERIFY(said_.entries().empty());
    // The account name is the typed name with "vxq" in front: "alice" becomes "vxqalice".
    QCOMPARE(window->sname(), std::string("vxqalice"));
    QCOMPARE(window->currentUser(), std::string("vxqalice"));
    // The file channel logged in with the same account.
    auto files = window->takeFileChannel();
    QVERIFY(files && files->loggedIn());
    QVERIFY(window->takeRemoteClient());

    AccountRecord record = RecordOf(home_->path(), "vxqalice");
    // A first login creates the account record with this single points entry.
    QCOMPARE(record.points, std::vector<std::string>{"1000000.0000"});

    const RememberedLogin r = remembered();
    QCOMPARE(r.name, std::string("alice"));
    // The saved password is the scrambled form, which the next check confirms differs from the
    // typed one.
    QCOMPARE(r.password, online::ScramblePassword("s3cret"));
    QVERIFY(r.password != "s3cret");
    QVERIFY(r.remember);
    struct stat st {};
    QCOMPARE(::stat(SettingsPath(home_->path()).c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits, so the check is that only the owner may read and
    // write the settings file.
    QCOMPARE(st.st_mode & 0777, 0600u);

    // A later login keeps the record it found.
    auto again = openWindow();
    // Nothing is typed: the name and password come from the login just remembered.
    QTest::mouseClick(Child<QPushButton>(again.get(), "btnLogin"), Qt::LeftButton);
    QCOMPARE(again->result(), int(QDialog::Accepted));
    // Still one entry with the same value, so the existing record was neither reset nor added to.
    QCOMPARE(RecordOf(home_->path(), "vxqalice").points, std::vector<std::string>{"1000000.0000"});
  }

  void rememberedLoginFillsTheBoxesAndEnterInTheNameBoxLogsIn() {
    // Writes a remembered login directly, with the password scrambled as the window itself would
    // store it.
    QVERIFY(SaveRememberedLogin(SettingsPath(home_->path()), {"bob", online::ScramblePassword("b0bpass"), true},
                                nullptr));
    auto window = openWindow();
    auto* name = Child<QLineEdit>(window.get(), "edtName");
    QCOMPARE(name->text(), QStringLiteral("bob"));
    // The box shows the plain password, unscrambled from the stored form.
    QCOMPARE(Child<QLineEdit>(window.get(), "edtPassword")->text(), QStringLiteral("b0bpass"));
    QVERIFY(Child<QCheckBox>(window.get(), "chkRemember")->isChecked());

    // One press of Enter is one login (of the account client and of the
    // file channel), never a second through a default button.
    const int before = Count(server_.log(), "login vxqbob ok");
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(window->sname(), std::string("vxqbob"));
    // Two lines, one from the account client and one from the file channel; QTRY waits because
    // they may arrive later than the click returns.
    QTRY_COMPARE(Count(server_.log(), "login vxqbob ok"), before + 2);
    QTest::qWait(200);
    // After a further 200 ms the count must not have risen, which catches a late extra login.
    QCOMPARE(Count(server_.log(), "login vxqbob ok"), before + 2);

    // Unticking forgets the password at once and keeps the name.
    auto next = openWindow();
    // Unticking alone updates the settings file; no login is needed for it.
    QTest::mouseClick(Child<QCheckBox>(next.get(), "chkRemember"), Qt::LeftButton);
    const RememberedLogin r = remembered();
    QCOMPARE(r.name, std::string("bob"));
    QCOMPARE(r.password, std::string());
    QVERIFY(!r.remember);
  }

  void aWrongPasswordIsShownAndTheBoxesCleared() {
    auto window = openWindow();
    auto* name = Child<QLineEdit>(window.get(), "edtName");
    auto* password = Child<QLineEdit>(window.get(), "edtPassword");
    Type(name, "alice");
    Type(password, "wrong");
    // The keypad Enter key in the password box, where the earlier test used Return in the name
    // box.
    QTest::keyClick(password, Qt::Key_Enter);
    // The message is the second field of "errPass,<message>".
    QCOMPARE(said_.texts(), std::vector<std::string>{"用户名或密码错误！"});
    // A result of 0 with the window still visible means it stayed open for another try.
    QCOMPARE(window->result(), 0);
    QVERIFY(window->isVisible());
    QVERIFY(name->text().isEmpty());
    QVERIFY(password->text().isEmpty());
    QCOMPARE(window->focusWidget(), name);
    QVERIFY(window->sname().empty());
    // A failed login leaves no account record behind.
    QVERIFY(RecordOf(home_->path(), "vxqalice").points.empty());
  }

  void aTooOldProgramOpensThePageAndEndsTheWindow() {
    // A second server with its own data folder; server.ini is written before start so the server
    // reads its minVersion and its texts.
    SuiteServer strict;
    std::filesystem::create_directories(strict.dataDir());
    std::ofstream(strict.dataDir() / "server.ini")
        << "[server]\nminVersion=20990101\nlowVersionText=请升级\nlowVersionPage=example.org/tessaly\n";
    QVERIFY2(strict.start(), strict.error().c_str());
    auto window = openWindow(setup(strict.endpoint()));
    Type(Child<QLineEdit>(window.get(), "edtName"), "alice");
    Type(Child<QLineEdit>(window.get(), "edtPassword"), "s3cret");
    QTest::mouseClick(Child<QPushButton>(window.get(), "btnLogin"), Qt::LeftButton);
    QCOMPARE(said_.texts(), std::vector<std::string>{"请升级"});
    QCOMPARE(opened_, QList<QUrl>{QUrl("http://example.org/tessaly")});
    QCOMPARE(window->result(), int(TFrmLogin::kLowVersion));
    QVERIFY(!window->isVisible());
  }

  void draggingThePictureMovesTheWindow() {
    auto window = openWindow();
    // A known start position, so the move can be compared exactly.
    window->move(100, 100);
    auto* picture = Child<QWidget>(window.get(), "picture");
    const QPoint start = window->pos();
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseMove(picture, QPoint(70, 55));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(70, 55));
    // The window moves by the mouse's travel over the picture: (70,55) minus (30,30) is (40,25).
    QCOMPARE(window->pos(), start + QPoint(40, 25));
  }

  void quitRejectsAndRegisterOpensTheAccountWindow() {
    auto window = openWindow();
    QTest::mouseClick(Child<QPushButton>(window.get(), "btnRegister"), Qt::LeftButton);
    TFrmAdd* account = window->accountWindow();
    // The account window is open without blocking the login window.
    QVERIFY(account && account->isVisible());
    QVERIFY(!account->isModal());
    QCOMPARE(account->windowTitle(), QStringLiteral("帐号管理"));
    QCOMPARE(Child<QTabWidget>(account, "pages")->currentIndex(), int(TFrmAdd::kPageAdd));

    QTest::mouseClick(Child<QPushButton>(window.get(), "btnQuit"), Qt::LeftButton);
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QVERIFY(!window->isVisible());
    // Quitting also closes the account window, and no remote client is left to take.
    QVERIFY(!window->accountWindow());
    QVERIFY(!window->takeRemoteClient());
  }
};

QTEST_MAIN(TestFrmLogin)
#include "tst_frmlogin.moc"
