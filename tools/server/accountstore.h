#pragma once
// Where accounts live. The server reaches them only through AccountStore,
// so the SQLite file of one server could later give way to a database that
// several server processes share.
//
// Names are the typed names without the edition code, compared byte for
// byte. Passwords are never stored: only libsodium's hash text.
//
// Implementations are called from the password workers, several at once.
#include <cstdint>
#include <filesystem>
#include <string>

namespace tessaly::server {

struct AccountRecord {
  std::string name;
  std::string passwordHash;
  std::string qq;
  std::string tel;
  std::string mail;
  std::string mac;
};

class AccountStore {
 public:
  enum class Result { kOk, kNotFound, kDuplicate, kError };

  virtual ~AccountStore() = default;
  // kError leaves the engine's text in *error.
  virtual Result find(const std::string& name, AccountRecord* record, std::string* error) = 0;
  virtual Result add(const AccountRecord& record, std::string* error) = 0;
  virtual Result setPasswordHash(const std::string& name, const std::string& hash,
                                 std::string* error) = 0;
};

// accounts.db in the data folder. Each call opens the file, runs its
// statement and closes it; write-ahead logging lets logins read while an
// account is being added, and the busy timeout lets two processes share
// the file.
class SqliteAccountStore : public AccountStore {
 public:
  explicit SqliteAccountStore(std::filesystem::path file) : file_(std::move(file)) {}

  // Creates the file and its table when missing.
  bool init(std::string* error);

  Result find(const std::string& name, AccountRecord* record, std::string* error) override;
  Result add(const AccountRecord& record, std::string* error) override;
  Result setPasswordHash(const std::string& name, const std::string& hash,
                         std::string* error) override;

 private:
  std::filesystem::path file_;
};

}  // namespace tessaly::server
