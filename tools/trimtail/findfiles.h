// findfiles.h — the breadth-first folder walk that collects the files to clean.
//
// Paths are bytes, exactly as the system stores them. Quote folders copied
// from Windows often carry names in GBK, which are no valid UTF-8; a path
// that went through QString would come back with replacement characters and
// name no file at all. Only what is shown to the user is decoded
// (displayPath), and nothing decoded is ever used to open a file.
//
// Invariants of the returned list:
//   - every file of a folder comes before the files of any of its subfolders,
//     and the entries of one folder are visited in byte order of their names,
//     so the order is level by level: the root's own files first;
//   - each path is the root (with a trailing '/') followed by the relative
//     path, so a path names the file exactly as the user's folder spells it;
//   - only regular files (or links to them) are listed, hidden ones included;
//     a folder whose name happens to match the mask is walked, not listed;
//   - a folder is walked at most once, so a link that points back up the
//     tree cannot make the walk endless, and a file is listed at most once,
//     so a link beside its target does not have the target cleaned twice;
//   - a folder that exists but cannot be listed is never passed over in
//     silence: it is returned with the system's reason.
#ifndef TRIMTAIL_FINDFILES_H
#define TRIMTAIL_FINDFILES_H

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

#include <functional>

namespace trimtail {

// Called before each folder is listed; returning false stops the walk and
// leaves the list with what was found so far. The window uses it to handle
// its pending events during a long walk.
using BeforeFolder = std::function<bool()>;

struct UnlistedFolder {
    QByteArray folder;  // with its trailing '/'
    QString reason;     // the system's text
};

struct FoundFiles {
    QByteArrayList files;
    QList<UnlistedFolder> unlisted;
};

// The root as the walk uses it: a folder typed without its trailing
// separator is still meant as that folder.
QString withTrailingSeparator(const QString& folder);

// Files under `root` whose names match `mask` (a wildcard such as "*.txt").
// The mask is compared with the name's bytes, ignoring the case of ASCII
// letters, as quote files arrive as "600000.TXT" as often as "600000.txt";
// a '?' stands for one byte. An empty root gives an empty list, and so does
// a root that does not exist or is no folder.
FoundFiles FindFiles(const QByteArray& root, const QString& mask,
                     const BeforeFolder& beforeFolder = {});

// A path made readable for the window: each name is read as UTF-8 when it is
// valid UTF-8, else as GB18030, the encoding of names that come from Chinese
// Windows. For display only.
QString displayPath(const QByteArray& path);

}  // namespace trimtail

#endif
