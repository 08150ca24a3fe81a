#include "remotepath.h"

#include <vector>

namespace tessaly::server {
namespace {

// Only ASCII letters are folded; bytes of 0x80 and above are compared as they are, so UTF-8 names
// are left alone.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// An empty component means "a//b" and a trailing slash such as "a/" are refused as well.
bool PlainComponent(std::string_view c) {
  if (c.empty() || c == "." || c == "..") return false;
  for (unsigned char ch : c)
    if (ch < 0x20 || ch == 0x7F || ch == ':') return false;
  return true;
}

}  // namespace

bool ResolveRemotePath(std::string_view remote, const std::string& sname, RemotePath* out,
                       std::string* error) {
  auto refuse = [&] {
    // The path goes back to the user inside the message; a NUL or a control
    // character in it would only garble the message box.
    std::string shown;
    // Only the first 200 bytes are echoed back, and control bytes are replaced by '?'.
    for (unsigned char ch : remote.substr(0, 200)) shown += ch < 0x20 || ch == 0x7F ? '?' : static_cast<char>(ch);
    *error = "不允许访问的文件路径[" + shown + "]！";
    return false;
  };
  if (remote.empty() || remote.size() > kMaxRemotePath) return refuse();

  std::string path(remote);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.front() == '/') return refuse();

  std::vector<std::string_view> parts;
  std::string_view rest = path;
  for (;;) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (!PlainComponent(part)) return refuse();
    parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }

  std::size_t firstFile;
  // The folder name ignores case but the account name must match exactly. Example:
  // "VXQLOG/u1/x.log" with sname "u1" gives "vxqlog/u1/x.log"; with an empty sname it is refused.
  if (parts.size() == 3 && EqualsIgnoringAsciiCase(parts[0], "vxqlog")) {
    if (sname.empty() || parts[1] != sname) return refuse();
    out->writable = true;
    firstFile = 2;
  } else if (parts.size() >= 2 && EqualsIgnoringAsciiCase(parts[0], "data")) {
    out->writable = false;
    firstFile = 1;
  } else {
    return refuse();
  }
  out->relative = out->writable ? "vxqlog/" + sname : "data";
  for (std::size_t i = firstFile; i < parts.size(); ++i) {
    out->relative += '/';
    out->relative += parts[i];
  }
  return true;
}

}  // namespace tessaly::server
