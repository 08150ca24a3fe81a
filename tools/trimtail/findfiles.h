// findfiles.h — the breadth-first folder walk that collects the files to clean.
//
// Invariants of the returned list:
//   - every file of a folder comes before the files of any of its subfolders,
//     and the folders of one depth are visited in name order, so the order
//     is level by level: the root's own files first;
//   - each path is the root (with a trailing '/') followed by the relative
//     path, so a path names the file exactly as the user's folder spells it;
//   - only regular files (or links to them) are listed, hidden ones included;
//     a folder whose name happens to match the mask is walked, not listed;
//   - a folder is walked at most once, so a link that points back up the
//     tree cannot make the walk endless, and a file is listed at most once,
//     so a link beside its target does not have the target cleaned twice.
#ifndef TRIMTAIL_FINDFILES_H
#define TRIMTAIL_FINDFILES_H

#include <QString>
#include <QStringList>

#include <functional>

namespace trimtail {

// Called before each folder is listed; returning false stops the walk and
// leaves the list with what was found so far. The window uses it to handle
// its pending events during a long walk.
using BeforeFolder = std::function<bool()>;

// The root as the walk uses it: a folder typed without its trailing
// separator is still meant as that folder.
QString withTrailingSeparator(const QString& folder);

// Files under `root` whose names match `mask` (a wildcard such as "*.txt",
// compared ignoring case, as quote files arrive as "600000.TXT" as often as
// "600000.txt"). An empty or missing root gives an empty list.
QStringList FindFiles(const QString& root, const QString& mask,
                      const BeforeFolder& beforeFolder = {});

}  // namespace trimtail

#endif
