// testfiles.h — small helpers the trimtail suites share to lay out fixture
// files and folders.
#ifndef TRIMTAIL_TESTFILES_H
#define TRIMTAIL_TESTFILES_H

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringEncoder>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Files and folders named by bytes, for names that are no valid UTF-8 and so
// cannot pass through QFile. The parent folder must exist.
inline bool writeBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

inline QByteArray readBytes(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray("<unreadable>");
    QByteArray bytes;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, got);
    ::close(fd);
    return bytes;
}

// The names in a folder, by bytes and sorted; QDir leaves out names that are
// no valid UTF-8.
inline QByteArrayList entriesOf(const QByteArray& folder)
{
    QByteArrayList names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline bool makeFolder(const QByteArray& path)
{
    return ::mkdir(path.constData(), 0755) == 0;
}

// While alive, file permissions hold for this process even when it runs as
// root: the capabilities that let root pass them are lowered from its
// effective set, and raised again at the end, as they stay permitted. For an
// ordinary user it changes nothing.
class PermissionsHonoured {
public:
    PermissionsHonoured()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionsHonoured()
    {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    PermissionsHonoured(const PermissionsHonoured&) = delete;
    PermissionsHonoured& operator=(const PermissionsHonoured&) = delete;

    bool active() const { return active_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

}  // namespace trimtail::test

#endif
