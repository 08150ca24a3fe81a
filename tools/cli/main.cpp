// tessaly-cli: headless access to the core for scripts and for checking
// results without the window. Each sub-command lives in its own cmd_*.cpp.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/cformat.h"
#include "tools/cli/command.h"

namespace tessaly::cli {

// A function-local static is constructed on its first call, so code reaching the map from another
// file's static initializer still finds it built, whatever the order the files are initialized in.
std::map<std::string, Command>& Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}

// Every argument must be an option: "--name=value" or "--name value" for a name in valued, and
// "--name" for a name in flags, which is stored as "1". A name in both lists counts as a flag,
// because that test comes first. A repeated option keeps its last value. For example, {"--upto",
// "5"} and {"--upto=5"} both store upto = "5".
bool Options::parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                    const std::vector<std::string>& flags) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      error_ = "unexpected argument '" + a + "'";
      return false;
    }
    std::string name = a.substr(2);
    std::string value;
    bool inline_value = false;
    // The split is at the first '=', so "--file=a=b" gives the name "file" and the value "a=b".
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inline_value = true;
    }
    bool is_flag = false, is_valued = false;
    for (const auto& f : flags) is_flag |= f == name;
    for (const auto& v : valued) is_valued |= v == name;
    if (is_flag) {
      values_.insert_or_assign(name, std::string(1, '1'));
    } else if (is_valued) {
      if (!inline_value) {
        if (i + 1 >= args.size()) {
          error_ = "option --" + name + " needs a value";
          return false;
        }
        // The next argument is taken as the value even when it starts with "--", so "--file
        // --upto" stores file = "--upto".
        value = args[++i];
      }
      values_[name] = value;
    } else {
      error_ = "unknown option --" + name;
      return false;
    }
  }
  return true;
}

std::string Options::get(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

// A missing option gives the fallback and succeeds. A given one must parse to a whole number
// within [lo, hi]. A value that parses to 3.5 fails the trunc test, and one that parses to 3 is
// stored as 3. A failure leaves *out unset and the message in error_.
bool Options::integer(const std::string& name, int64_t fallback, int64_t lo, int64_t hi, int64_t* out) {
  if (!has(name)) {
    *out = fallback;
    return true;
  }
  double v = 0;
  // Doubles hold every whole number up to 2^53 exactly; the ranges asked for
  // here stay far below that, so the comparisons below are exact.
  if (ParseNumber(get(name), &v) && v == std::trunc(v) && v >= static_cast<double>(lo) &&
      v <= static_cast<double>(hi)) {
    *out = static_cast<int64_t>(v);
    return true;
  }
  error_ = "--" + name + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", not '" + get(name) + "'";
  return false;
}

// Exit code 2 marks bad input or usage, and callers return it directly as their own exit code.
int Fail(const std::string& message) {
  std::fprintf(stderr, "tessaly-cli: %s\n", message.c_str());
  return 2;
}

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace tessaly::cli

namespace {

int Help() {
  std::printf("usage: tessaly-cli <command> [options]\n\ncommands:\n");
  for (const auto& [name, cmd] : tessaly::cli::Commands()) std::printf("  %s\n", cmd.usage.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // With no arguments the help is printed, but the exit code is 2 (a usage error); an explicit
  // help request exits with 0.
  if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") return args.empty() ? (Help(), 2) : Help();
  auto& commands = tessaly::cli::Commands();
  auto it = commands.find(args[0]);
  if (it == commands.end()) return tessaly::cli::Fail("unknown command '" + args[0] + "' (try: tessaly-cli help)");
  // The command gets only the arguments after its name, and its return value becomes the process
  // exit code.
  return it->second.run(std::vector<std::string>(args.begin() + 1, args.end()));
}
