#include "findfiles.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace trimtail {

namespace {

// Only ASCII letters: a byte above 0x7F is part of a multi-byte character in
// any encoding the names may be in, and must match as it is.
QByteArray asciiLower(QByteArray bytes)
{
    for (char& c : bytes) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return bytes;
}

// Each byte becomes the one character of the same value, so the wildcard
// compares bytes: a '*' spans any bytes, whatever they would decode to.
QString byteWise(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

// The file a path leads to after every link, or an empty array when it
// leads nowhere.
QByteArray resolved(const QByteArray& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr),
                                                          &std::free);
    return real ? QByteArray(real.get()) : QByteArray();
}

using FolderId = std::pair<dev_t, ino_t>;

struct CloseFolder {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

QString withTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

FoundFiles FindFiles(const QByteArray& root, const QString& mask,
                     const BeforeFolder& beforeFolder)
{
    FoundFiles found;
    // An empty box would otherwise mean the working folder and quietly clean
    // whatever happens to lie there.
    if (root.isEmpty())
        return found;

    const QRegularExpression pattern(
        QRegularExpression::wildcardToRegularExpression(byteWise(asciiLower(mask.toUtf8()))));

    const QByteArray start = root.endsWith('/') ? root : root + '/';
    std::deque<QByteArray> queue{start};
    std::set<FolderId> walked;
    std::set<QByteArray> listed;
    struct stat info {};
    if (::stat(start.constData(), &info) == 0)
        walked.insert({info.st_dev, info.st_ino});

    while (!queue.empty()) {
        if (beforeFolder && !beforeFolder())
            break;
        const QByteArray folder = queue.front();
        queue.pop_front();

        const std::unique_ptr<DIR, CloseFolder> dir(::opendir(folder.constData()));
        if (!dir) {
            // A root that is missing or no folder has nothing to clean, and a
            // subfolder removed during the walk no longer has either; any
            // other failure hides files the user expects to be cleaned.
            if (errno != ENOENT && errno != ENOTDIR)
                found.unlisted.append({folder, qt_error_string(errno)});
            continue;
        }
        std::vector<QByteArray> names;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (!entry)
                break;
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
        if (errno != 0) {
            // Part of the folder is unknown: report it, and still clean what
            // was read.
            found.unlisted.append({folder, qt_error_string(errno)});
        }
        std::sort(names.begin(), names.end());

        std::vector<QByteArray> subfolders;
        for (const QByteArray& name : names) {
            const QByteArray path = folder + name;
            // stat follows links, so a link counts as what it points at. A
            // dangling link, or an entry gone since the listing, is nothing
            // to clean. Sockets, pipes and devices are left out: reading a
            // pipe named "x.txt" would stall the run for good.
            if (::stat(path.constData(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                if (walked.insert({info.st_dev, info.st_ino}).second)
                    subfolders.push_back(path + '/');
            } else if (S_ISREG(info.st_mode) && pattern.match(byteWise(asciiLower(name))).hasMatch()) {
                // A file reached twice (itself and a link to it) would lose
                // two lines in one run.
                const QByteArray real = resolved(path);
                if (!real.isEmpty() && listed.insert(real).second)
                    found.files.append(path);
            }
        }
        queue.insert(queue.end(), subfolders.begin(), subfolders.end());
    }
    return found;
}

QString displayPath(const QByteArray& path)
{
    QString shown;
    qsizetype from = 0;
    while (from <= path.size()) {
        qsizetype to = path.indexOf('/', from);
        if (to < 0)
            to = path.size();
        const QByteArrayView name = QByteArrayView(path).sliced(from, to - from);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(name);
        if (utf8.hasError()) {
            // Qt reaches GB18030 through ICU; without it the UTF-8 reading,
            // replacement characters and all, is the best there is.
            QStringDecoder gb("GB18030", QStringConverter::Flag::Stateless);
            if (gb.isValid())
                text = gb.decode(name);
        }
        shown += text;
        if (to < path.size())
            shown += QLatin1Char('/');
        from = to + 1;
    }
    return shown;
}

}  // namespace trimtail
