/*
 * Picks the program folder, maps document-style relative paths onto the disk case-insensitively,
 * and reads or replaces whole files. ResolvePath walks one component at a time: an exact name
 * first, then an ASCII-case-insensitive scan of the directory, and the given spelling once a
 * component is missing. WriteWholeFileAtomic writes a temporary beside the target and renames it
 * over the target.
 */
#include "base/programfolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "base/textcodec.h"

namespace tessaly {

fs::path ChooseProgramFolder(const std::string& home_arg, const fs::path& exe_dir) {
  if (!home_arg.empty()) return fs::absolute(home_arg);
  if (const char* env = std::getenv("TESSALY_HOME"); env && *env) return fs::absolute(env);
  std::error_code ec;
  // The executable's folder is used only when it holds the marker and is writable; otherwise the
  // choice falls through to the XDG location.
  if (!exe_dir.empty() && fs::exists(exe_dir / "tessaly.portable", ec) &&
      access(exe_dir.c_str(), W_OK) == 0)
    return exe_dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tessaly";
  const char* home = std::getenv("HOME");
  // Without HOME the folder is relative to the current directory.
  return fs::path(home && *home ? home : ".") / ".local" / "share" / "tessaly";
}

fs::path ResolvePath(const fs::path& root, std::string_view relative) {
  fs::path cur = root;
  size_t i = 0;
  bool missing = false;  // once a component is missing, the rest cannot exist
  // Using <= lets the text after the last separator count as a component; the empty parts from
  // "a//b" or a trailing separator are skipped.
  while (i <= relative.size()) {
    size_t j = relative.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = relative.size();
    std::string_view part = relative.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    // ".." takes the parent even after a missing component.
    if (part == "..") {
      cur = cur.parent_path();
      continue;
    }
    std::error_code ec;
    if (!missing && fs::exists(cur / part, ec)) {
      cur /= part;
      continue;
    }
    bool found = false;
    if (!missing && fs::is_directory(cur, ec)) {
      // Stops at the first case-insensitive match; when several names differ only in case,
      // directory order decides which one is taken.
      for (const auto& e : fs::directory_iterator(cur, ec)) {
        if (AsciiIEquals(e.path().filename().string(), part)) {
          cur = e.path();
          found = true;
          break;
        }
      }
    }
    // From here on, later components are appended without looking, since nothing can exist under a
    // missing entry.
    if (!found) {
      missing = true;
      cur /= part;
    }
  }
  return cur;
}

bool ReadWholeFile(const fs::path& path, std::string* out, std::string* error, uint64_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return false;
  }
  in.seekg(0, std::ios::end);
  const auto size = in.tellg();
  in.seekg(0, std::ios::beg);
  // tellg reports -1 when the size cannot be found.
  if (size < 0) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  if (static_cast<uint64_t>(size) > maxBytes) {
    if (error) *error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  // Runs only after the limit check, so an oversized file never causes an allocation.
  out->resize(static_cast<size_t>(size));
  if (size > 0 && !in.read(out->data(), size)) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  return true;
}

bool WriteWholeFileAtomic(const fs::path& path, std::string_view data, std::string* error) {
  fs::path tmp = path;
  // The temporary sits beside the target, so the rename stays within one file system and replaces
  // path in one step.
  tmp += ".tmp~";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(data.data(), static_cast<std::streamsize>(data.size())) || !out.flush()) {
      if (error) *error = "cannot write " + tmp.string();
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    if (error) *error = "cannot replace " + path.string() + ": " + ec.message();
    // Drops the temporary so that no ".tmp~" file is left behind.
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace tessaly
