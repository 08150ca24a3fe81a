#pragma once
// Sub-commands of tessaly-cli register themselves here, one file each
// (cmd_<name>.cpp), so adding a command touches no shared file.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessaly::cli {

using CommandFn = std::function<int(const std::vector<std::string>& args)>;

struct Command {
  std::string usage;  // one line shown by "tessaly-cli help"
  CommandFn run;
};

std::map<std::string, Command>& Commands();

struct Registrar {
  Registrar(const std::string& name, const std::string& usage, CommandFn fn) {
    Commands()[name] = Command{usage, std::move(fn)};
  }
};

// "--name value" options and bare flags. Unknown options are an error the
// command reports with its usage.
class Options {
 public:
  // Parses args; `flags` lists options that take no value. False (with
  // error()) on an unknown option or a missing value.
  bool parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
             const std::vector<std::string>& flags = {});
  bool has(const std::string& name) const { return values_.count(name) > 0; }
  std::string get(const std::string& name, const std::string& fallback = "") const;
  // A whole-number option within [lo, hi]; fallback when it is absent. A
  // value that is no number, has a fraction or lies outside the range is
  // refused (false, with error() naming the option and the range) instead
  // of being cast into something the user did not ask for.
  bool integer(const std::string& name, int64_t fallback, int64_t lo, int64_t hi, int64_t* out);
  const std::string& error() const { return error_; }

 private:
  std::map<std::string, std::string> values_;
  std::string error_;
};

// Prints "tessaly-cli: <message>" to stderr and returns the exit code 2.
int Fail(const std::string& message);

// True when name is usable as one entry of a folder: not empty, not "." or
// "..", and without '/' or '\\' (paths inside the program folder read '\\'
// as a separator too). Names of instruments become file names this way, so
// a code can never reach outside the folder it is meant for.
bool IsPlainFileName(const std::string& name);

// Random seeds of the commands: whole numbers 0 .. 2^32 - 1, a range the
// option reader holds exactly.
inline constexpr int64_t kMaxSeed = 4294967295LL;

}  // namespace tessaly::cli
