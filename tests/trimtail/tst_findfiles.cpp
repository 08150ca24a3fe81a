// The breadth-first walk that collects the files to clean.
#include "findfiles.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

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
    void unlistableFolderIsReported();
    void showsNamesDecoded_data();
    void showsNamesDecoded();

private:
    QByteArray listed(const FoundFiles& found) const;

    std::unique_ptr<QTemporaryDir> dir_;
    QString root_;  // without its trailing separator
};

void FindFilesTest::init()
{
    // root/.hidden.txt A.TXT b.txt notes.csv link.txt->b.txt loop->root
    //      caf<E9>.txt (Latin-1) <浦发>.TXT (GBK) fifo.txt (a pipe)
    //      m/m1.txt m/x.txt/inner.txt    z/z1.txt z/deep/d.txt
    //      <数据>/<浦发>.txt (GBK folder and file)
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    root_ = dir_->filePath(QStringLiteral("root"));
    for (const char* name : {"b.txt", "A.TXT", ".hidden.txt", "notes.csv", "z/z1.txt",
                             "z/deep/d.txt", "m/m1.txt", "m/x.txt/inner.txt"})
        QVERIFY(writeFile(root_ + QLatin1Char('/') + QLatin1String(name), "1\r\n"));
    QVERIFY(QFile::link(root_ + QStringLiteral("/b.txt"), root_ + QStringLiteral("/link.txt")));
    QVERIFY(QFile::link(root_, root_ + QStringLiteral("/loop")));
    const QByteArray root = QFile::encodeName(root_);
    QVERIFY(writeBytes(root + "/caf\xE9.txt", "1\r\n"));
    QVERIFY(writeBytes(root + "/\xC6\xD6\xB7\xA2.TXT", "1\r\n"));
    QVERIFY(makeFolder(root + "/\xCA\xFD\xBE\xDD"));
    QVERIFY(writeBytes(root + "/\xCA\xFD\xBE\xDD/\xC6\xD6\xB7\xA2.txt", "1\r\n"));
    QCOMPARE(::mkfifo(root + "/fifo.txt", 0644), 0);
}

// The paths as bytes, one a line, then the folders that could not be listed.
QByteArray FindFilesTest::listed(const FoundFiles& found) const
{
    const QByteArray root = QFile::encodeName(root_);
    QByteArray text;
    for (const QByteArray& file : found.files)
        text += QByteArray(file).replace(root, "<root>") + '\n';
    for (const UnlistedFolder& folder : found.unlisted)
        text += "unlisted " + QByteArray(folder.folder).replace(root, "<root>") + '\n';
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
    // The root's files first, hidden and upper-case ones included, in byte
    // order of their names; then the files of every first-level folder
    // before any second-level one (z/z1 before m/x.txt/inner). Names that are
    // no valid UTF-8 (Latin-1, GBK) are listed with their very bytes. The
    // folder x.txt is walked rather than listed, the pipe is left out, the
    // link beside b.txt does not list it twice, and the link back to the
    // root is not followed.
    QFETCH(bool, typedSeparator);
    const QByteArray root = QFile::encodeName(root_) + (typedSeparator ? "/" : "");
    QCOMPARE(listed(FindFiles(root, QStringLiteral("*.txt"))),
             QByteArray("<root>/.hidden.txt\n"
                        "<root>/A.TXT\n"
                        "<root>/b.txt\n"
                        "<root>/caf\xE9.txt\n"
                        "<root>/\xC6\xD6\xB7\xA2.TXT\n"
                        "<root>/m/m1.txt\n"
                        "<root>/z/z1.txt\n"
                        "<root>/\xCA\xFD\xBE\xDD/\xC6\xD6\xB7\xA2.txt\n"
                        "<root>/m/x.txt/inner.txt\n"
                        "<root>/z/deep/d.txt\n"));
}

void FindFilesTest::nothingToWalk_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addRow("missing folder") << QByteArray("/no/such/folder/");
    QTest::addRow("a file, not a folder") << QByteArray("b.txt");
    // An empty box must not fall back to the working folder.
    QTest::addRow("empty box") << QByteArray();
}

void FindFilesTest::nothingToWalk()
{
    QFETCH(QByteArray, root);
    QVERIFY(QDir::setCurrent(root_));
    QCOMPARE(listed(FindFiles(root, QStringLiteral("*.txt"))), QByteArray());
}

void FindFilesTest::asksBeforeEachFolder()
{
    const QByteArray root = QFile::encodeName(root_);
    int asked = 0;
    FindFiles(root, QStringLiteral("*.txt"), [&] { ++asked; return true; });
    QCOMPARE(asked, 6);  // root, m, z, 数据, m/x.txt, z/deep

    asked = 0;
    const FoundFiles found = FindFiles(root, QStringLiteral("*.txt"), [&] { return ++asked < 2; });
    QCOMPARE(listed(found), QByteArray("<root>/.hidden.txt\n<root>/A.TXT\n<root>/b.txt\n"
                                       "<root>/caf\xE9.txt\n<root>/\xC6\xD6\xB7\xA2.TXT\n"));
}

void FindFilesTest::unlistableFolderIsReported()
{
    // A folder the user may not list hides its files; the walk goes on with
    // the others and names it, so the run cannot claim it cleaned them.
    const QByteArray root = QFile::encodeName(root_);
    QVERIFY(QFile::setPermissions(root_ + QStringLiteral("/m"), QFile::WriteOwner));
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(root_ + QStringLiteral("/m"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const PermissionsHonoured honoured;
    if (!honoured.active())
        QSKIP("cannot lower root's capabilities here");

    const FoundFiles all = FindFiles(root, QStringLiteral("*.txt"));
    QCOMPARE(all.unlisted.size(), 1);
    QCOMPARE(all.unlisted[0].folder, root + "/m/");
    QVERIFY(!all.unlisted[0].reason.isEmpty());
    QVERIFY(!all.files.contains(root + "/m/m1.txt"));
    QVERIFY(all.files.contains(root + "/z/deep/d.txt"));
}

void FindFilesTest::showsNamesDecoded_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("shown");
    QTest::addRow("UTF-8") << QByteArray("/data/数据/浦发.txt") << QStringLiteral("/data/数据/浦发.txt");
    QTest::addRow("GBK folder and file")
        << QByteArray("/data/\xCA\xFD\xBE\xDD/\xC6\xD6\xB7\xA2.txt") << QStringLiteral("/data/数据/浦发.txt");
    // Each name on its own: a UTF-8 folder above a GBK file.
    QTest::addRow("UTF-8 folder, GBK file")
        << QByteArray("/数据/\xC6\xD6\xB7\xA2.txt") << QStringLiteral("/数据/浦发.txt");
}

void FindFilesTest::showsNamesDecoded()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, shown);
    QCOMPARE(displayPath(path), shown);
}

QTEST_GUILESS_MAIN(FindFilesTest)
#include "tst_findfiles.moc"
