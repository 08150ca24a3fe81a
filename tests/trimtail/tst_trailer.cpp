// Removal of the note line, on bytes and on files.
#include "testfiles.h"
#include "trailer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace trimtail;
using namespace trimtail::test;

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");
const QByteArray kLeMark("\xFF\xFE");
const QByteArray kBeMark("\xFE\xFF");
// "数据来源" in GB18030.
const QByteArray kGbNote("\xCA\xFD\xBE\xDD\xC0\xB4\xD4\xB4");

}  // namespace

class TrailerTest : public QObject {
    Q_OBJECT

private slots:
    void cleansBytes_data();
    void cleansBytes();
    void unmatchedFileIsNotWritten();
    void rewriteKeepsLinkAndPermissions();
    void rewriteKeepsOwnerGroupAndMode_data();
    void rewriteKeepsOwnerGroupAndMode();
    void unreadableFileIsReported_data();
    void unreadableFileIsReported();
    void unwritableFileKeepsItsContents();
};

void TrailerTest::cleansBytes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("trimmed");
    QTest::addColumn<QByteArray>("expected");

    // Line ends and which line counts.
    QTest::addRow("CR LF file loses its note")
        << QByteArray("600000\r\n20231117,10.1,10.5\r\n数据来源：示例\r\n") << true
        << QByteArray("600000\r\n20231117,10.1,10.5\r\n");
    QTest::addRow("only the last note goes in one run")
        << QByteArray("a\r\n数据一\r\n数据二\r\n") << true << QByteArray("a\r\n数据一\r\n");
    QTest::addRow("an empty last line protects the note above it")
        << QByteArray("a\r\n数据\r\n\r\n") << false << QByteArray();
    QTest::addRow("LF file comes back with CR LF")
        << QByteArray("a\nb\n数据\n") << true << QByteArray("a\r\nb\r\n");
    QTest::addRow("CR file comes back with CR LF")
        << QByteArray("a\rb\r数据\r") << true << QByteArray("a\r\nb\r\n");
    QTest::addRow("mixed breaks and a note without its own break")
        << QByteArray("a\r\nb\nc\r\r\nd\n数据") << true << QByteArray("a\r\nb\r\nc\r\n\r\nd\r\n");
    QTest::addRow("note alone becomes empty") << QByteArray("数据\r\n") << true << QByteArray();

    // Where "数据" is, and where it is not.
    QTest::addRow("note words in first and middle lines only")
        << QByteArray("数据a\r\nb数据\r\nc\r\n") << false << QByteArray();
    QTest::addRow("both characters but not together")
        << QByteArray("a\r\n数 据\r\n") << false << QByteArray();
    QTest::addRow("empty file") << QByteArray() << false << QByteArray();
    QTest::addRow("a line break alone") << QByteArray("\r\n") << false << QByteArray();

    // Encodings: the mark comes back, breaks are written in the file's own
    // code units.
    QTest::addRow("UTF-8 mark kept when the note was all")
        << kUtf8Mark + "数据" << true << kUtf8Mark;
    QTest::addRow("UTF-8 without a mark")
        << QByteArray("600000,浦发\n数据来源\n") << true << QByteArray("600000,浦发\r\n");
    QTest::addRow("UTF-16 LE mark kept when the note was all")
        << kLeMark + utf16le(QStringLiteral("数据\r\n")) << true << kLeMark;
    QTest::addRow("UTF-16 LE with LF breaks")
        << kLeMark + utf16le(QStringLiteral("a\nb\n数据\n")) << true << kLeMark + utf16le(QStringLiteral("a\r\nb\r\n"));
    QTest::addRow("UTF-16 BE")
        << kBeMark + utf16be(QStringLiteral("a\r\n数据")) << true << kBeMark + utf16be(QStringLiteral("a\r\n"));
    // U+0A0D is the byte pair 0D 0A in UTF-16 LE: a break only to a reader
    // that looks at bytes instead of code units.
    QTest::addRow("UTF-16 LE unit made of CR and LF bytes is no break")
        << kLeMark + utf16le(QStringLiteral("x\u0A0Dy\r\n数据\u0A0D")) << true
        << kLeMark + utf16le(QStringLiteral("x\u0A0Dy\r\n"));
    QTest::addRow("UTF-16 LE file without the note")
        << kLeMark + utf16le(QStringLiteral("数据\r\nb\r\n")) << false << QByteArray();
    QTest::addRow("GB18030 file loses its note")
        << QByteArray("600000\r\n") + kGbNote + "\r\n" << true << QByteArray("600000\r\n");
    QTest::addRow("GB18030 bytes that decode to nothing stay as they were")
        << QByteArray("\x80\xFF,1\n") + kGbNote << true << QByteArray("\x80\xFF,1\r\n");
    // The file is not valid UTF-8, so its last line is read as GB18030, in
    // which these UTF-8 bytes are other characters.
    QTest::addRow("UTF-8 note in a GB18030 file is no note")
        << QByteArray("\xC0\xB4\r\n数据\r\n") << false << QByteArray();
}

void TrailerTest::cleansBytes()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, trimmed);
    QFETCH(QByteArray, expected);

    const std::optional<QByteArray> result = withoutTrailer(input);
    QCOMPARE(result.has_value(), trimmed);
    if (trimmed)
        QCOMPARE(*result, expected);
}

void TrailerTest::unmatchedFileIsNotWritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("600000.txt"));
    const QByteArray contents("数据\nb\n");
    QVERIFY(writeFile(path, contents));
    QVERIFY(setOldStamp(path));

    QCOMPARE(trimFile(QFile::encodeName(path)).result, TrimResult::Unchanged);
    QCOMPARE(stampOf(path), oldStamp());
    QCOMPARE(readFile(path), contents);
}

void TrailerTest::rewriteKeepsLinkAndPermissions()
{
    // The file is replaced by a new one; the old one's permissions must carry
    // over, and a link must keep pointing at the cleaned target rather than
    // be replaced by a plain copy.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    QVERIFY(writeFile(target, "a\n数据\n"));
    const QFile::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(target, permissions));
    QVERIFY(QFile::link(target, link));

    const TrimOutcome outcome = trimFile(QFile::encodeName(link));
    QCOMPARE(outcome.result, TrimResult::Trimmed);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(target), QByteArray("a\r\n"));
    QCOMPARE(QFileInfo(target).permissions(), permissions);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({"link.txt", "target.txt"}));
}

void TrailerTest::rewriteKeepsOwnerGroupAndMode_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("owner");  // user and group id, -1 for the running user's
    QTest::addColumn<bool>("trimmed");

    // Names that are no valid UTF-8 are files like any other.
    QTest::addRow("GBK name") << QByteArray("\xC6\xD6\xB7\xA2.txt") << 0644 << -1 << true;
    QTest::addRow("Latin-1 name") << QByteArray("caf\xE9.txt") << 0600 << -1 << true;
    QTest::addRow("set-group-id bit kept") << QByteArray("600000.txt") << 02664 << -1 << true;
    // Root rewrites another user's file and must hand it back to that user.
    QTest::addRow("another user's file, rewritten by root")
        << QByteArray("600000.txt") << 0640 << 65534 << true;
    // Read-only is refused whoever runs the tool, root included.
    QTest::addRow("read-only for everybody") << QByteArray("600000.txt") << 0444 << -1 << false;
    QTest::addRow("another user's read-only file")
        << QByteArray("600000.txt") << 0440 << 65534 << false;
}

void TrailerTest::rewriteKeepsOwnerGroupAndMode()
{
    QFETCH(QByteArray, name);
    QFETCH(int, mode);
    QFETCH(int, owner);
    QFETCH(bool, trimmed);
    if (owner >= 0 && geteuid() != 0)
        QSKIP("only root can give a file to another user");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray path = folder + '/' + name;
    const QByteArray contents("a\n数据\n");
    QVERIFY(writeBytes(path, contents));
    if (owner >= 0)
        QCOMPARE(::chown(path.constData(), uid_t(owner), gid_t(owner)), 0);
    QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
    struct stat before {};
    QCOMPARE(::stat(path.constData(), &before), 0);

    const TrimOutcome outcome = trimFile(path);
    QCOMPARE(outcome.result, trimmed ? TrimResult::Trimmed : TrimResult::ReadOnly);
    QCOMPARE(readBytes(path), trimmed ? QByteArray("a\r\n") : contents);
    struct stat after {};
    QCOMPARE(::stat(path.constData(), &after), 0);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    QCOMPARE(after.st_ino != before.st_ino, trimmed);  // refused: not even replaced
    // No temporary file is left beside it.
    QCOMPARE(entriesOf(folder), QByteArrayList{name});
}

void TrailerTest::unreadableFileIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("missing") << "gone.txt";
    QTest::addRow("a folder") << "folder.txt";
    // Refused by its size before anything is read or allocated.
    QTest::addRow("larger than any quote file") << "huge.txt";
}

void TrailerTest::unreadableFileIsReported()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
    QFile huge(dir.filePath(QStringLiteral("huge.txt")));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(kMaxFileSize + 1));  // sparse
    huge.close();

    const TrimOutcome outcome = trimFile(QFile::encodeName(dir.filePath(name)));
    QCOMPARE(outcome.result, TrimResult::ReadFailed);
    QVERIFY(!outcome.reason.isEmpty());
}

namespace {

// Makes a folder refuse new entries: by its permissions for an ordinary
// user, by the immutable attribute for root, who ignores permissions.
bool makeReadOnly(const QString& folder, bool readOnly)
{
    if (geteuid() != 0) {
        const QFile::Permissions base = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser;
        return QFile::setPermissions(
            folder, readOnly ? base : base | QFile::WriteOwner | QFile::WriteUser);
    }
    return QProcess::execute(QStringLiteral("chattr"),
                             {readOnly ? QStringLiteral("+i") : QStringLiteral("-i"), folder})
           == 0;
}

}  // namespace

void TrailerTest::unwritableFileKeepsItsContents()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("locked"));
    const QString path = folder + QStringLiteral("/600000.txt");
    const QByteArray contents("a\n数据\n");
    QVERIFY(writeFile(path, contents));
    if (!makeReadOnly(folder, true))
        QSKIP("cannot make a folder read-only here");
    const auto unlock = qScopeGuard([&] { makeReadOnly(folder, false); });

    const TrimOutcome outcome = trimFile(QFile::encodeName(path));
    QCOMPARE(outcome.result, TrimResult::WriteFailed);
    QVERIFY(!outcome.reason.isEmpty());
    QCOMPARE(readFile(path), contents);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{"600000.txt"});
}

QTEST_GUILESS_MAIN(TrailerTest)
#include "tst_trailer.moc"
