#include "findfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <deque>

namespace trimtail {

QString withTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QStringList FindFiles(const QString& root, const QString& mask,
                      const BeforeFolder& beforeFolder)
{
    QStringList files;
    // An empty box would otherwise mean the working folder (QDir("") is ".")
    // and quietly clean whatever happens to lie there.
    if (root.isEmpty())
        return files;

    const QString start = withTrailingSeparator(root);
    std::deque<QString> queue{start};
    QSet<QString> walked{QFileInfo(start).canonicalFilePath()};
    QSet<QString> listed;

    while (!queue.empty()) {
        if (beforeFolder && !beforeFolder())
            break;
        const QString folder = queue.front();
        queue.pop_front();
        const QDir dir(folder);

        // QDir::Files without QDir::System lists regular files and links to
        // them; sockets, pipes and dangling links are left out, as reading a
        // pipe named "x.txt" would stall the run for good. Without
        // QDir::CaseSensitive the mask compares ignoring case.
        const QFileInfoList found =
            dir.entryInfoList(QStringList{mask}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& entry : found) {
            // A file reached twice (itself and a link to it) would lose two
            // lines in one run.
            const QString canonical = entry.canonicalFilePath();
            if (listed.contains(canonical))
                continue;
            listed.insert(canonical);
            files.append(folder + entry.fileName());
        }

        const QFileInfoList subfolders =
            dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : subfolders) {
            const QString canonical = entry.canonicalFilePath();
            if (canonical.isEmpty() || walked.contains(canonical))
                continue;
            walked.insert(canonical);
            queue.push_back(folder + entry.fileName() + QLatin1Char('/'));
        }
    }
    return files;
}

}  // namespace trimtail
