#pragma once
// Runs tessaly-cli as a separate process, with no shell in between, so
// arguments with quotes, blanks or separators reach it unchanged.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace tessaly::testing {

struct CliResult {
  int exitCode = -1;  // -1 when the program could not start or did not exit
  std::string out, err;
};

// Standard output and error go to files in `scratch`, which must exist.
inline CliResult RunCli(std::vector<std::string> args, const std::filesystem::path& scratch) {
  const auto outFile = scratch / "cli.out", errFile = scratch / "cli.err";
  args.insert(args.begin(), TESSALY_CLI);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  CliResult r;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, TESSALY_CLI, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const auto slurp = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  r.out = slurp(outFile);
  r.err = slurp(errFile);
  std::error_code ec;
  std::filesystem::remove(outFile, ec);
  std::filesystem::remove(errFile, ec);
  return r;
}

}  // namespace tessaly::testing
