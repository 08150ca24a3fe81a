// Runs over a 50 MB file and over a folder of 10 000 files: they finish,
// and the window keeps handling its events and repainting meanwhile.
#include "recordingprompter.h"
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

// Notes what the window does while a run is on: timer ticks delivered and
// the texts Label2 was painted with.
class RunWatcher : public QObject {
public:
    RunWatcher(TForm1& form, QLabel& label) : form_(form), label_(label)
    {
        label_.installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (form_.isRunning())
                ++ticks;
        });
        timer_.start(0);
    }

    int ticks = 0;
    QStringList paintedTexts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &label_ && event->type() == QEvent::Paint && form_.isRunning())
            paintedTexts.append(label_.text());
        return false;
    }

private:
    TForm1& form_;
    QLabel& label_;
    QTimer timer_;
};

const QByteArray kBar("20231117,10.12,10.55,9.98,10.30,123456789,1234567890.00");

}  // namespace

class LargeRunTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void largeFile();
    void manyFiles();

private:
    void run();

    std::unique_ptr<QTemporaryDir> dir_;
    RecordingPrompter prompter_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<RunWatcher> watcher_;
};

void LargeRunTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    prompter_.shown.clear();
    form_ = std::make_unique<TForm1>(prompter_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    auto* label2 = form_->findChild<QLabel*>(QStringLiteral("Label2"));
    QVERIFY(label2);
    watcher_ = std::make_unique<RunWatcher>(*form_, *label2);
}

void LargeRunTest::cleanup()
{
    watcher_.reset();
    form_.reset();
    dir_.reset();
}

void LargeRunTest::run()
{
    form_->findChild<QLineEdit*>(QStringLiteral("edtpath"))->setText(dir_->path() + QLatin1Char('/'));
    QTest::mouseClick(form_->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(prompter_.shown.size(), 1);
    QCOMPARE(prompter_.shown[0].text, QStringLiteral("处理完毕！"));
}

void LargeRunTest::largeFile()
{
    const qsizetype lines = 50 * 1024 * 1024 / (kBar.size() + 1);
    const QString big = dir_->filePath(QStringLiteral("a.txt"));
    QVERIFY(writeFile(big, (kBar + '\n').repeated(lines) + "数据来源：示例\n"));
    QVERIFY(writeFile(dir_->filePath(QStringLiteral("b.txt")), "1\r\n"));

    run();

    const QByteArray cleaned = readFile(big);
    QCOMPARE(cleaned.size(), (kBar.size() + 2) * lines);
    QVERIFY(cleaned == (kBar + "\r\n").repeated(lines));
    // Between the two files the window repainted with the big file's name.
    QVERIFY(watcher_->ticks > 0);
    QVERIFY2(watcher_->paintedTexts.contains(QStringLiteral("当前文件：") + big),
             qPrintable(watcher_->paintedTexts.join(u'\n')));
}

void LargeRunTest::manyFiles()
{
    // Every tenth file carries the note; the others are only read.
    constexpr int files = 10000;
    for (int i = 0; i < files; ++i) {
        const QByteArray body = kBar + "\n" + kBar + "\n" + (i % 10 == 0 ? "数据来源\n" : "");
        QVERIFY(writeFile(dir_->filePath(QStringLiteral("%1.txt").arg(600000 + i)), body));
    }

    run();

    auto* pb1 = form_->findChild<QProgressBar*>(QStringLiteral("pb1"));
    QCOMPARE(pb1->maximum(), files - 1);
    QCOMPARE(pb1->value(), files - 1);
    for (int i : {0, 1, 5000, 9990, 9999}) {
        const QByteArray expected = i % 10 == 0 ? kBar + "\r\n" + kBar + "\r\n" : kBar + "\n" + kBar + "\n";
        QCOMPARE(readFile(dir_->filePath(QStringLiteral("%1.txt").arg(600000 + i))), expected);
    }
    // The label was repainted many times along the way, not once at the end.
    QVERIFY(watcher_->ticks > 100);
    QVERIFY2(watcher_->paintedTexts.size() > 100, qPrintable(QString::number(watcher_->paintedTexts.size())));
}

QTEST_MAIN(LargeRunTest)
#include "tst_largerun.moc"
