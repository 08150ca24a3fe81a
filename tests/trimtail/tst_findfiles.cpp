// The breadth-first walk that collects the files to clean.
#include "findfiles.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace trimtail;
using namespace trimtail::test;

class FindFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void walksLevelByLevel_data();
    void walksLevelByLevel();
    void nothingToWalk_data();
    void nothingToWalk();
    void asksBeforeEachFolder();

private:
    QString listed(const QStringList& files) const;

    std::unique_ptr<QTemporaryDir> dir_;
    QString root_;  // without its trailing separator
};

void FindFilesTest::init()
{
    // root/.hidden.txt A.TXT b.txt notes.csv link.txt->b.txt loop->root
    //      m/m1.txt m/x.txt/inner.txt    z/z1.txt z/deep/d.txt
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    root_ = dir_->filePath(QStringLiteral("root"));
    for (const char* name : {"b.txt", "A.TXT", ".hidden.txt", "notes.csv", "z/z1.txt",
                             "z/deep/d.txt", "m/m1.txt", "m/x.txt/inner.txt"})
        QVERIFY(writeFile(root_ + QLatin1Char('/') + QLatin1String(name), "1\r\n"));
    QVERIFY(QFile::link(root_ + QStringLiteral("/b.txt"), root_ + QStringLiteral("/link.txt")));
    QVERIFY(QFile::link(root_, root_ + QStringLiteral("/loop")));
}

QString FindFilesTest::listed(const QStringList& files) const
{
    QString text;
    for (const QString& file : files)
        text += QString(file).replace(root_, QStringLiteral("<root>")) + QLatin1Char('\n');
    return text;
}

void FindFilesTest::walksLevelByLevel_data()
{
    QTest::addColumn<bool>("typedSeparator");
    QTest::addRow("root typed with its separator") << true;
    QTest::addRow("root typed without it") << false;
}

void FindFilesTest::walksLevelByLevel()
{
    // The root's files first, hidden and upper-case ones included; then the
    // files of every first-level folder before any second-level one (z/z1
    // before m/x.txt/inner). The folder x.txt is walked rather than listed,
    // the link beside b.txt does not list it twice, and the link back to the
    // root is not followed.
    QFETCH(bool, typedSeparator);
    const QString root = typedSeparator ? root_ + QLatin1Char('/') : root_;
    QCOMPARE(listed(FindFiles(root, QStringLiteral("*.txt"))),
             QStringLiteral("<root>/.hidden.txt\n"
                            "<root>/A.TXT\n"
                            "<root>/b.txt\n"
                            "<root>/m/m1.txt\n"
                            "<root>/z/z1.txt\n"
                            "<root>/m/x.txt/inner.txt\n"
                            "<root>/z/deep/d.txt\n"));
}

void FindFilesTest::nothingToWalk_data()
{
    QTest::addColumn<QString>("root");
    QTest::addRow("missing folder") << QStringLiteral("/no/such/folder/");
    // An empty box must not fall back to the working folder.
    QTest::addRow("empty box") << QString();
}

void FindFilesTest::nothingToWalk()
{
    QFETCH(QString, root);
    QVERIFY(QDir::setCurrent(root_));
    QCOMPARE(FindFiles(root, QStringLiteral("*.txt")), QStringList());
}

void FindFilesTest::asksBeforeEachFolder()
{
    int asked = 0;
    FindFiles(root_, QStringLiteral("*.txt"), [&] { ++asked; return true; });
    QCOMPARE(asked, 5);  // root, m, z, m/x.txt, z/deep

    asked = 0;
    const QStringList files = FindFiles(root_, QStringLiteral("*.txt"), [&] { return ++asked < 2; });
    QCOMPARE(listed(files), QStringLiteral("<root>/.hidden.txt\n<root>/A.TXT\n<root>/b.txt\n"));
}

QTEST_GUILESS_MAIN(FindFilesTest)
#include "tst_findfiles.moc"
