#pragma once
// What the window suites share: a real tessaly-server in a folder of the
// suite's own, a fresh program folder per test, and a few helpers to look
// at what the windows left behind (the journal, config.ini).
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "online/accountcalls.h"
#include "online/remoteclient.h"
#include "tests/support/serverprocess.h"
#include "tests/support/tempdir.h"
#include "trading/journal.h"

namespace tessaly::testing {

// A server started for the whole suite; `extra` goes on its command line.
class SuiteServer {
 public:
  bool start(std::vector<std::string> extra = {}) {
    return process_.start(TESSALY_SERVER_BINARY, data_.path() / "server", 0, 0, std::move(extra));
  }
  const std::filesystem::path& folder() const { return data_.path(); }
  std::filesystem::path dataDir() const { return data_.path() / "server"; }
  uint16_t port() const { return process_.port(); }
  uint16_t httpPort() const { return process_.httpPort(); }
  std::string endpoint() const { return "127.0.0.1:" + std::to_string(port()); }
  QString ipListUrl() const { return QString("http://127.0.0.1:%1/IP.list").arg(httpPort()); }
  const std::string& error() const { return process_.error(); }
  // The server's request log so far.
  std::string log() const {
    std::string text;
    ReadWholeFile(dataDir() / "server.log", &text);
    return text;
  }

 private:
  TempDir data_;
  ServerProcess process_;
};

// Registers an account straight over the protocol, as a second computer
// would; true when the server took it.
inline bool RegisterOnServer(const SuiteServer& server, const std::string& name, const std::string& password) {
  online::RemoteClient client({"127.0.0.1", server.port()});
  RecordingPrompter said;
  return online::AddAccount(client, {name, password, "10001", "13800000000", "a@example.com"}, said) ==
         online::AccountReply::Done;
}

// Logs in over the protocol; true when the server accepts the password.
inline bool ServerAccepts(const SuiteServer& server, const std::string& name, const std::string& password) {
  online::RemoteClient client({"127.0.0.1", server.port()});
  return online::Login(client, nullptr, name, password, "00-11-22-33-44-55").kind ==
         online::LoginOutcome::Kind::Success;
}

template <typename T>
T* Child(const QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("no child %s", name);
  return child;
}

inline void Type(QLineEdit* box, const QString& text) {
  box->clear();
  QTest::keyClicks(box, text);
}

// The user's equity points (sProperty of each) and funds of the first
// TUser row, as the journal holds them.
struct AccountRecord {
  std::vector<std::string> points;
  double funds = 0;
};
inline AccountRecord RecordOf(const std::filesystem::path& folder, const std::string& user) {
  Journal journal(folder / "log.mt3");
  AccountRecord record;
  std::vector<PropertyRow> rows;
  if (!journal.EquityPoints(user, &rows)) qFatal("%s", journal.error().c_str());
  for (const PropertyRow& row : rows) record.points.push_back(row.sProperty);
  TqhAcount account;
  ReplayPlace place;
  if (!record.points.empty() && journal.LoadUserState(user, account, &place)) record.funds = account.kyzj();
  return record;
}

}  // namespace tessaly::testing
