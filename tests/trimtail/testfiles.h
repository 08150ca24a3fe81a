// testfiles.h — small helpers the trimtail suites share to lay out fixture
// files and folders.
#ifndef TRIMTAIL_TESTFILES_H
#define TRIMTAIL_TESTFILES_H

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringEncoder>

namespace trimtail::test {

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A modification time far in the past, so that any rewrite shows.
inline const QDateTime& oldStamp()
{
    static const QDateTime stamp(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    return stamp;
}

inline bool setOldStamp(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(oldStamp(), QFileDevice::FileModificationTime);
}

inline QDateTime stampOf(const QString& path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toUTC();
}

inline QByteArray utf16le(const QString& text)
{
    return QStringEncoder(QStringConverter::Utf16LE).encode(text);
}

inline QByteArray utf16be(const QString& text)
{
    return QStringEncoder(QStringConverter::Utf16BE).encode(text);
}

}  // namespace trimtail::test

#endif
