// The window driven through its controls, with a recorder for its boxes.
#include "recordingprompter.h"
#include "style.h"
#include "testfiles.h"
#include "tform1.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace trimtail;
using namespace trimtail::test;

namespace {
// Window title expected before and after every run; the closing box carries kRunning as its
// caption instead, which the tests check separately.
const QString kCaption = QStringLiteral("trimtail数据处理系统");
const QString kRunning = QStringLiteral("处理中……");
const QString kDone = QStringLiteral("处理完毕！");
// "数据来源" in GB18030.
const QByteArray kGbNote("\xCA\xFD\xBE\xDD\xC0\xB4\xD4\xB4");
}  // namespace

// Drives a TForm1 only through child widgets found by object name, with a RecordingPrompter that
// records each box as kind, text and caption and answers the folder button from fileReplies; each
// test row gets a fresh temporary folder, prompter and window.
class TForm1Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithItsFolder();
    void cleansTreeThroughWindow_data();
    void cleansTreeThroughWindow();
    void oneFileGivesMaximumZero();
    void nothingFoundKeepsProgress_data();
    void nothingFoundKeepsProgress();
    void skipsWhatItCannotClean();
    void unlistableFolderIsCounted();
    void longListOfSkippedFilesIsCut();
    void cleansFilesWithGbkNames();
    void secondClickDuringRunIsIgnored();
    void closingStopsRunBetweenFiles();
    void folderButtonTakesChosenFilesFolder_data();
    void folderButtonTakesChosenFilesFolder();
    void looksCalm();

private:
    void run(const QString& folder);
    QString root() const { return dir_->filePath(QStringLiteral("root")); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<RecordingPrompter> prompter_;
    std::unique_ptr<TForm1> form_;
    QLineEdit* edtpath_ = nullptr;
    QPushButton* button1_ = nullptr;
    QProgressBar* pb1_ = nullptr;
    QLabel* label2_ = nullptr;
};

void TForm1Test::initTestCase()
{
    // The style is applied to a QApplication, so the test needs the widget application that
    // QTEST_MAIN creates when QtWidgets is included; a plain core application fails here.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    QVERIFY(app);
    QVERIFY(applyAquaLightSlate(*app));
}

void TForm1Test::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    prompter_ = std::make_unique<RecordingPrompter>();
    // The window keeps a reference to the prompter, which is why cleanup destroys the window
    // before the prompter.
    form_ = std::make_unique<TForm1>(*prompter_);
    form_->show();
    // Waiting until the window is exposed lets the size, width and grab() checks see it as laid
    // out on screen.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    edtpath_ = form_->findChild<QLineEdit*>(QStringLiteral("edtpath"));
    button1_ = form_->findChild<QPushButton*>(QStringLiteral("Button1"));
    pb1_ = form_->findChild<QProgressBar*>(QStringLiteral("pb1"));
    label2_ = form_->findChild<QLabel*>(QStringLiteral("Label2"));
    // Every test dereferences these four pointers, so a renamed child fails here rather than
    // crashing later.
    QVERIFY(edtpath_ && button1_ && pb1_ && label2_);
}

void TForm1Test::cleanup()
{
    // Reverse order of creation: the window goes before the prompter it refers to, and both go
    // before the folder is removed.
    form_.reset();
    prompter_.reset();
    dir_.reset();
}

void TForm1Test::run(const QString& folder)
{
    edtpath_->setText(folder);
    // The click returns only after the whole run, so the checks that follow see the final bar,
    // label and boxes; events queued during the run are handled inside it.
    QTest::mouseClick(button1_, Qt::LeftButton);
    QVERIFY(!form_->isRunning());
}

void TForm1Test::startsWithItsFolder()
{
    QCOMPARE(form_->windowTitle(), kCaption);
    QCOMPARE(form_->size(), QSize(530, 148));
    // The start folder is the executable's folder with a trailing '/'.
    QCOMPARE(edtpath_->text(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    QCOMPARE(form_->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("目录"));
    QCOMPARE(form_->findChild<QPushButton*>(QStringLiteral("btnPath"))->text(), QStringLiteral("..."));
    QCOMPARE(button1_->text(), QStringLiteral("开始处理"));
    QCOMPARE(label2_->text(), QStringLiteral("当前文件"));
    QCOMPARE(label2_->width(), 450);
    QCOMPARE(pb1_->minimum(), 0);
}

void TForm1Test::cleansTreeThroughWindow_data()
{
    QTest::addColumn<bool>("typedSeparator");
    // Both rows expect the same label path in the final check, so a typed trailing '/' must not be
    // doubled.
    QTest::addRow("folder typed with its separator") << true;
    QTest::addRow("folder typed without it") << false;
}

void TForm1Test::cleansTreeThroughWindow()
{
    QFETCH(bool, typedSeparator);
    const QString r = root();
    // Covers an LF file that comes back with CR LF, a hidden file that is still processed, a note
    // only in the first line that leaves the file and its time stamp alone, two note lines of
    // which only the last goes, and a file two folders down whose note has no line break.
    QVERIFY(writeFile(r + "/a.txt", "600000\n20231117,1\n数据来源：示例\n"));
    QVERIFY(writeFile(r + "/.hidden.txt", "1\r\n数据\r\n"));
    QVERIFY(writeFile(r + "/keep.txt", "数据\r\n20231117,1\r\n"));
    QVERIFY(writeFile(r + "/twice.txt", "1\r\n数据一\r\n数据二\r\n"));
    QVERIFY(writeFile(r + "/sub/deeper/d.txt", "2\n数据"));
    QVERIFY(setOldStamp(r + "/keep.txt"));

    run(typedSeparator ? r + QLatin1Char('/') : r);

    QCOMPARE(prompter_->shown.size(), 1);
    QCOMPARE(prompter_->shown[0].kind, QStringLiteral("info"));
    QCOMPARE(prompter_->shown[0].text, kDone);
    QCOMPARE(prompter_->shown[0].caption, kRunning);
    QCOMPARE(form_->windowTitle(), kCaption);

    QCOMPARE(readFile(r + "/a.txt"), QByteArray("600000\r\n20231117,1\r\n"));
    QCOMPARE(readFile(r + "/.hidden.txt"), QByteArray("1\r\n"));
    QCOMPARE(readFile(r + "/keep.txt"), QByteArray("数据\r\n20231117,1\r\n"));
    QCOMPARE(stampOf(r + "/keep.txt"), oldStamp());
    QCOMPARE(readFile(r + "/twice.txt"), QByteArray("1\r\n数据一\r\n"));
    QCOMPARE(readFile(r + "/sub/deeper/d.txt"), QByteArray("2\r\n"));

    // The subfolder's file comes last, after all of the root's.
    QCOMPARE(pb1_->maximum(), 4);
    // Five files give indices 0 to 4; the bar's maximum is the count minus one and its value the
    // index of the file being processed, so the last value is 4.
    QCOMPARE(pb1_->value(), 4);
    QCOMPARE(label2_->text(), QStringLiteral("当前文件：") + r + QStringLiteral("/sub/deeper/d.txt"));
}

void TForm1Test::oneFileGivesMaximumZero()
{
    QVERIFY(writeFile(root() + "/600000.txt", "1\r\n数据\r\n"));
    run(root() + QLatin1Char('/'));
    // One file gives range 0..0 with value 0; looksCalm checks how that range is drawn.
    QCOMPARE(pb1_->maximum(), 0);
    QCOMPARE(pb1_->value(), 0);
    QCOMPARE(readFile(root() + "/600000.txt"), QByteArray("1\r\n"));
}

void TForm1Test::nothingFoundKeepsProgress_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addRow("missing folder") << QStringLiteral("missing/");
    // A folder holding only a .csv file counts as finding nothing, just like a missing folder.
    QTest::addRow("folder without text files") << QStringLiteral("other/");
}

void TForm1Test::nothingFoundKeepsProgress()
{
    QFETCH(QString, folder);
    QVERIFY(writeFile(root() + "/a.txt", "1\r\n"));
    QVERIFY(writeFile(root() + "/b.txt", "2\r\n"));
    QVERIFY(writeFile(dir_->filePath("other/notes.csv"), "数据\r\n"));
    run(root() + QLatin1Char('/'));
    const QString label = label2_->text();
    // Two files in the first run leave the bar at 1 of 1; a second run that finds nothing must
    // still report done and leave the bar and label as they were.
    QCOMPARE(pb1_->value(), 1);

    run(dir_->filePath(folder));
    QCOMPARE(prompter_->shown.size(), 2);
    QCOMPARE(prompter_->shown[1].text, kDone);
    QCOMPARE(pb1_->maximum(), 1);
    QCOMPARE(pb1_->value(), 1);
    QCOMPARE(label2_->text(), label);
    QCOMPARE(form_->windowTitle(), kCaption);
}

void TForm1Test::skipsWhatItCannotClean()
{
    // Neither a file that cannot be read nor a read-only one stops the run,
    // and the closing message counts and names them instead of reporting
    // plain success.
    const QString r = root();
    for (const char* name : {"/a.txt", "/b.txt", "/c.txt", "/d.txt"})
        QVERIFY(writeFile(r + name, "1\r\n数据\r\n"));
    // Read-only for everybody: root could write it, and must not.
    QVERIFY(QFile::setPermissions(r + "/c.txt", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Once a.txt is done, b.txt turns into a folder: listed by the walk but
    // no longer readable, whoever runs the test.
    connect(pb1_, &QProgressBar::valueChanged, this, [r](int value) {
        // remove() succeeds only the first time, so the swap happens once even if value 0 is
        // emitted again.
        if (value == 0 && QFile::remove(r + "/b.txt"))
            QDir(r).mkdir(QStringLiteral("b.txt"));
    });

    run(r + QLatin1Char('/'));

    QCOMPARE(prompter_->shown.size(), 1);
    QCOMPARE(prompter_->shown[0].kind, QStringLiteral("warning"));
    // The box is a warning made of the done text, the count, a blank line, then one reason per
    // skipped file in the order they were met.
    QCOMPARE(prompter_->shown[0].text,
             kDone + QStringLiteral("有2个文件未处理，已跳过。\n\n"
                                    "无法读取文件“%1/b.txt”：不是普通文件\n"
                                    "文件“%1/c.txt”为只读，未修改").arg(r));
    QCOMPARE(prompter_->shown[0].caption, kRunning);
    QCOMPARE(form_->windowTitle(), kCaption);
    QCOMPARE(readFile(r + "/a.txt"), QByteArray("1\r\n"));
    QCOMPARE(readFile(r + "/c.txt"), QByteArray("1\r\n数据\r\n"));
    QCOMPARE(readFile(r + "/d.txt"), QByteArray("1\r\n"));
    // Value 3 is the index of d.txt, so the walk reached the fourth file despite both skips.
    QCOMPARE(pb1_->value(), 3);
    QCOMPARE(label2_->text(), QStringLiteral("当前文件：") + r + "/d.txt");
}

void TForm1Test::unlistableFolderIsCounted()
{
    const QString r = root();
    QVERIFY(writeFile(r + "/a.txt", "1\r\n数据\r\n"));
    QVERIFY(writeFile(r + "/locked/b.txt", "1\r\n数据\r\n"));
    // Owner write only, without read or search, so listing the folder fails with EACCES.
    QVERIFY(QFile::setPermissions(r + "/locked", QFile::WriteOwner));
    // Restores access so the temporary folder can be removed, including when the test is skipped
    // or fails.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(r + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const PermissionsHonoured honoured;
    if (!honoured.active())
        QSKIP("cannot lower root's capabilities here");

    run(r + QLatin1Char('/'));

    QCOMPARE(prompter_->shown.size(), 1);
    QCOMPARE(prompter_->shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(prompter_->shown[0].text,
             kDone + QStringLiteral("有1个文件夹无法打开，其中的文件未处理。\n\n"
                                    "无法打开文件夹“%1/locked/”：%2").arg(r, qt_error_string(EACCES)));
    QCOMPARE(readFile(r + "/a.txt"), QByteArray("1\r\n"));
}

void TForm1Test::longListOfSkippedFilesIsCut()
{
    // The count covers every file; the list stops at 20 names, so the box
    // stays on the screen with its button.
    for (int i = 0; i < 25; ++i) {
        // Names run from 600000.txt to 600024.txt and are all made read-only, so each one is
        // skipped.
        const QString path = root() + QStringLiteral("/%1.txt").arg(600000 + i);
        QVERIFY(writeFile(path, "1\r\n数据\r\n"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    }

    run(root() + QLatin1Char('/'));

    QCOMPARE(prompter_->shown.size(), 1);
    const QStringList lines = prompter_->shown[0].text.split(QLatin1Char('\n'));
    // Count line, blank line, 20 names, and a final line for the rest: 23 lines.
    QCOMPARE(lines.size(), 2 + 20 + 1);
    QCOMPARE(lines[0], kDone + QStringLiteral("有25个文件未处理，已跳过。"));
    // lines[2] names 600000.txt, so lines[21], the twentieth name, is 600019.txt, which shows the
    // files are met in name order.
    QCOMPARE(lines[21], QStringLiteral("文件“%1/600019.txt”为只读，未修改").arg(root()));
    // 25 skipped minus 20 listed leaves 5.
    QCOMPARE(lines[22], QStringLiteral("……另有5项未列出。"));
}

void TForm1Test::cleansFilesWithGbkNames()
{
    // Names copied from Chinese Windows are GBK bytes, no valid UTF-8: the
    // files are cleaned like any other, and the window shows their names
    // decoded.
    const QByteArray r = QFile::encodeName(root());
    QVERIFY(makeFolder(r));
    QVERIFY(writeBytes(r + "/caf\xE9.txt", "1\r\n数据\r\n"));
    QVERIFY(makeFolder(r + "/\xCA\xFD\xBE\xDD"));
    QVERIFY(writeBytes(r + "/\xCA\xFD\xBE\xDD/\xC6\xD6\xB7\xA2.txt", QByteArray("2\r\n") + kGbNote));

    run(root() + QLatin1Char('/'));

    QCOMPARE(prompter_->shown.size(), 1);
    QCOMPARE(prompter_->shown[0].kind, QStringLiteral("info"));
    QCOMPARE(prompter_->shown[0].text, kDone);
    QCOMPARE(readBytes(r + "/caf\xE9.txt"), QByteArray("1\r\n"));
    QCOMPARE(readBytes(r + "/\xCA\xFD\xBE\xDD/\xC6\xD6\xB7\xA2.txt"), QByteArray("2\r\n"));
    // Two files give a maximum of 1.
    QCOMPARE(pb1_->maximum(), 1);
    // The label ends on the subfolder's file, the last one processed, with its name shown decoded.
    QCOMPARE(label2_->text(), QStringLiteral("当前文件：") + root() + QStringLiteral("/数据/浦发.txt"));
}

void TForm1Test::secondClickDuringRunIsIgnored()
{
    // A nested run would finish the files first and the outer run would then
    // take a second line off each.
    QVERIFY(writeFile(root() + "/a.txt", "1\r\n数据一\r\n数据二\r\n"));
    QVERIFY(writeFile(root() + "/b.txt", "2\r\n数据一\r\n数据二\r\n"));
    bool clicked = false;
    // A zero timer fires only when the event loop runs, which here happens during the run, so
    // clicked records that the second click came mid-run.
    QTimer::singleShot(0, this, [&] {
        clicked = form_->isRunning();
        QTest::mouseClick(button1_, Qt::LeftButton);
    });

    run(root() + QLatin1Char('/'));

    QVERIFY(clicked);
    QCOMPARE(prompter_->shown.size(), 1);
    // Each file lost one line only, so the second click started no nested run.
    QCOMPARE(readFile(root() + "/a.txt"), QByteArray("1\r\n数据一\r\n"));
    QCOMPARE(readFile(root() + "/b.txt"), QByteArray("2\r\n数据一\r\n"));
}

void TForm1Test::closingStopsRunBetweenFiles()
{
    const QString r = root();
    for (const char* name : {"/a.txt", "/b.txt", "/c.txt"})
        QVERIFY(writeFile(r + name, "1\r\n数据\r\n"));
    // The close arrives as an event while a.txt is done, as a click on the
    // window's close button would.
    connect(pb1_, &QProgressBar::valueChanged, form_.get(), [this](int value) {
        if (value == 0)
            QMetaObject::invokeMethod(form_.get(), &QWidget::close, Qt::QueuedConnection);
    });

    run(r + QLatin1Char('/'));

    QVERIFY(!form_->isVisible());
    // A run stopped by closing shows no closing box.
    QVERIFY(prompter_->shown.isEmpty());
    QCOMPARE(readFile(r + "/a.txt"), QByteArray("1\r\n"));
    QCOMPARE(readFile(r + "/b.txt"), QByteArray("1\r\n数据\r\n"));
    QCOMPARE(readFile(r + "/c.txt"), QByteArray("1\r\n数据\r\n"));
}

void TForm1Test::folderButtonTakesChosenFilesFolder_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("expected");
    QTest::addRow("file in a folder") << "/data/export/600000.txt" << "/data/export/";
    QTest::addRow("file in the top folder") << "/600000.txt" << "/";
    // An empty reply counts as cancelled and leaves the typed folder unchanged.
    QTest::addRow("cancelled") << "" << "/start/";
}

void TForm1Test::folderButtonTakesChosenFilesFolder()
{
    QFETCH(QString, reply);
    QFETCH(QString, expected);
    edtpath_->setText(QStringLiteral("/start/"));
    prompter_->fileReplies = {reply};

    QTest::mouseClick(form_->findChild<QPushButton*>(QStringLiteral("btnPath")), Qt::LeftButton);

    // The dialog opens at the folder currently typed in the box.
    QCOMPARE(prompter_->startFolders, QStringList{"/start/"});
    QCOMPARE(edtpath_->text(), expected);
}

void TForm1Test::looksCalm()
{
    // The window wears the style from the resources: its own background
    // colour, not the platform's grey. After a one-file run (range 0..0) the
    // bar reads as finished, filled to its right end with the aqua chunk,
    // rather than as Qt's "busy" bar. TRIMTAIL_SHOT names a PNG file to keep
    // the picture for a look by eye.
    QVERIFY(writeFile(root() + "/600000.txt", "1\r\n数据\r\n"));
    run(root() + QLatin1Char('/'));
    const QImage shot = form_->grab().toImage();
    // A pixel four pixels in from the bottom-left corner must show the style's background colour
    // rather than the platform's default.
    QCOMPARE(shot.pixelColor(4, shot.height() - 4), QColor(0xe8, 0xed, 0xf2));
    const QImage bar = pb1_->grab().toImage();
    // Sampled six pixels in from the right end, halfway down, where a bar drawn as finished is
    // filled; blue above red by more than 60 accepts the aqua chunk and rejects a grey track.
    const QColor barEnd = bar.pixelColor(bar.width() - 6, bar.height() / 2);
    QVERIFY2(barEnd.blue() - barEnd.red() > 60, qPrintable(barEnd.name()));
    // The picture is saved only when TRIMTAIL_SHOT is set and not empty.
    if (const QString path = qEnvironmentVariable("TRIMTAIL_SHOT"); !path.isEmpty())
        QVERIFY(shot.save(path));
}

QTEST_MAIN(TForm1Test)
#include "tst_tform1.moc"
