// tessaly: the trainer. The program folder first (a new one gets the
// shipped data), then the login window, then the main window for the user
// who logged in.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/dialogprompter.h"
#include "app/frmlogin.h"
#include "app/frmmain.h"
#include "base/firstrun.h"
#include "base/programfolder.h"

namespace {

struct Options {
  std::string home;
  std::string server;  // HOST[:PORT]
};

bool ParseOptions(int argc, char** argv, Options* out) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string* target = arg == "--home" ? &out->home : arg == "--server" ? &out->server : nullptr;
    if (target == nullptr || i + 1 >= argc) {
      std::fprintf(stderr, "usage: tessaly [--home DIR] [--server HOST[:PORT]]\n");
      return false;
    }
    *target = argv[++i];
  }
  return true;
}

// A folder that does not exist yet or holds nothing is new: only then is the
// shipped data placed, so a folder in use keeps what its user left in it.
bool IsNewFolder(const std::filesystem::path& home) {
  std::error_code ec;
  return !std::filesystem::exists(home, ec) || std::filesystem::is_empty(home, ec);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;

  tessaly::DialogPrompter prompter;
  const std::filesystem::path home = tessaly::ChooseProgramFolder(
      options.home, QCoreApplication::applicationDirPath().toStdString());
  if (IsNewFolder(home)) {
    std::string error;
    if (!tessaly::InitProgramFolder(home, tessaly::ShippedDataDir(), &error)) {
      prompter.error(error);
      return 1;
    }
  }

  tessaly::LoginSetup setup;
  setup.programFolder = home;
  setup.serverOverride = options.server;  // TESSALY_SERVER is read by the login itself
  tessaly::TFrmLogin login(setup, prompter);
  if (!login.connectServer()) return 1;
  if (login.exec() != QDialog::Accepted) return 0;

  if (!std::filesystem::exists(tessaly::ResolvePath(home, "Stock.Bin"))) {
    prompter.error("数据库丢失!");
    return 1;
  }
  tessaly::TfrmMain window(home, login.currentUser(), prompter);
  prompter.setParent(&window);
  if (!window.Start()) return 1;
  window.show();
  return app.exec();
}
