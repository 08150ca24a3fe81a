#pragma once
// How the chart opens a file it has just written with the user's default
// application ("open the file" after an export). The program asks the
// desktop; a test installs an opener that records the path, so no test
// starts another program.
#include <QString>
#include <functional>

namespace tessaly {

using FileOpener = std::function<void(const QString& path)>;

void OpenWithDesktop(const QString& path);
// Installs opener for every later OpenWithDesktop; an empty one restores
// the desktop's.
void SetFileOpener(FileOpener opener);

}  // namespace tessaly
