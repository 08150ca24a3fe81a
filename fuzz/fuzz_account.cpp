// Scripted trading sessions (tessaly-cli account) from arbitrary bytes,
// against a journal in a temporary folder. The input is one to three
// scripts separated by a line "---"; each runs as a session of the same
// user on the same journal, so later ones start from the state the earlier
// ones saved. The command's own code runs: option handling, range checks,
// the account, ExecuteTrade and the journal.
//
// After every input:
//  - no session ended with a journal failure (exit code 1): nothing else
//    uses the file, so a refused write means the account handed the journal
//    a figure it would not take, or a session damaged the file;
//  - every number text in TUser, Tradelog and property reads as a finite
//    number, and a restart can read the user's state.
//
// Run with -close_fd_mask=2 to keep the sessions' messages off the screen;
// their stdout goes to /dev/null here.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/cformat.h"
#include "base/sqlite.h"
#include "tools/cli/command.h"
#include "trading/account.h"
#include "trading/journal.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "vxqfuzz";
// Longer scripts add nothing a short one cannot reach, only time.
constexpr size_t kMaxInput = 4096;

// The folder's name outlives every static object, so the exit handler that
// removes the folder can still read it.
char folderName[4096];

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "tessaly-fuzz-account-XXXXXX").string();
    if (pattern.size() >= sizeof folderName || !mkdtemp(pattern.data())) std::abort();
    std::memcpy(folderName, pattern.c_str(), pattern.size() + 1);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(folderName, ec);
    });
    return fs::path(pattern);
  }();
  return folder;
}

void RequireNumbers(tessaly::Database& db, const std::string& table, const std::vector<const char*>& columns) {
  std::string sql = "select ";
  for (size_t i = 0; i < columns.size(); ++i) sql += (i ? "," : "") + std::string(columns[i]);
  tessaly::Statement st(db, sql + " from " + table);
  if (!st.ok()) std::abort();
  for (;;) {
    const auto r = st.step();
    if (r == tessaly::Statement::StepResult::kDone) return;
    if (r == tessaly::Statement::StepResult::kError) std::abort();
    for (int c = 0; c < st.columnCount(); ++c) {
      const std::string text = st.text(c);
      double v = 0;
      if (!text.empty() && !tessaly::ParseNumber(text, &v)) std::abort();
    }
  }
}

void CheckJournal(const fs::path& file) {
  if (!fs::exists(file)) return;
  {
    tessaly::Database db;
    if (!db.open(file, tessaly::Database::OpenMode::kReadOnly)) std::abort();
    RequireNumbers(db, "TUser", {"kyzj", "ddcc", "kdcc", "ddccj", "kdccj", "dqh", "ksh"});
    RequireNumbers(db, "Tradelog", {"sQuantity", "sPrice", "sCommission", "sTradeTurnover", "sRemain", "sProfit"});
    RequireNumbers(db, "property", {"sProperty"});
  }
  tessaly::Journal journal(file);
  tessaly::TqhAcount account;
  tessaly::ReplayPlace place;
  if (!journal.LoadUserState(kUser, account, &place)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const fs::path home = Folder() / "home";
  const fs::path script = Folder() / "script.txt";
  std::error_code ec;
  fs::remove_all(home, ec);

  auto& commands = tessaly::cli::Commands();
  const auto account = commands.find("account");
  if (account == commands.end()) std::abort();

  std::string_view rest = bytes;
  for (int session = 0; session < 3 && (session == 0 || !rest.empty()); ++session) {
    const size_t cut = rest.find("\n---\n");
    const std::string_view text = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 5);
    {
      std::ofstream out(script, std::ios::binary | std::ios::trunc);
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const int rc = account->second.run({"--home", home.string(), "--user", kUser, "--script", script.string()});
    std::fflush(stdout);
    if (rc == 1) std::abort();
  }
  CheckJournal(home / "log.mt3");
  return 0;
}
