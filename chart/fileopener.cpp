/*
 * A function-local static holds the installed opener. OpenWithDesktop hands the path to it when it
 * is set, and otherwise passes it to the desktop as a local-file URL.
 */
#include "chart/fileopener.h"

#include <QDesktopServices>
#include <QUrl>

namespace tessaly {
namespace {

FileOpener& Installed() {
  static FileOpener opener;
  return opener;
}

}  // namespace

void OpenWithDesktop(const QString& path) {
  if (Installed()) {
    Installed()(path);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetFileOpener(FileOpener opener) { Installed() = std::move(opener); }

}  // namespace tessaly
