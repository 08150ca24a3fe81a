#include "base/firstrun.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "base/programfolder.h"

namespace tessaly {

namespace fs = std::filesystem;

fs::path ShippedDataDir() {
  if (const char* env = std::getenv("TESSALY_DATA_DIR"); env && *env) return env;
  return TESSALY_SOURCE_DATA_DIR;
}

fs::path BuiltLibraryFile() {
  if (const char* env = std::getenv("TESSALY_BUILT_LIBRARY"); env && *env) return env;
  return TESSALY_BUILT_LIBRARY;
}

fs::path BuiltCodeTableFile() {
  if (const char* env = std::getenv("TESSALY_BUILT_CODETABLE"); env && *env) return env;
  return TESSALY_BUILT_CODETABLE;
}

namespace {

// Places a copy of `from` at `to` unless `to` exists; the copy appears
// whole or not at all. A copy cut short by a crash or a full disk would
// otherwise stay behind as a damaged library the next start refuses, and a
// plain copy onto `to` could overwrite a file another process placed in
// the meantime: link(2) never replaces an existing name.
bool PlaceCopy(const fs::path& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  fs::path temp = to;
  temp += ".placing." + std::to_string(::getpid());
  fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  if (!ec && ::link(temp.c_str(), to.c_str()) != 0 && errno != EEXIST) {
    // A file system without hard links: a rename, after a last look.
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
      if (!fs::exists(to, ec) && !ec) fs::rename(temp, to, ec);
    } else {
      ec.assign(errno, std::generic_category());
    }
  }
  std::error_code ignored;
  fs::remove(temp, ignored);
  if (ec) {
    if (error) *error = "cannot place " + to.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// Copies every file under `from` into the matching place under `to`,
// skipping files that exist there already (compared ignoring case).
bool CopyMissing(const fs::path& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return true;
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), from, ec);
    if (ec) break;
    const fs::path dest = ResolvePath(to, rel.generic_string());
    if (it->is_directory(ec)) {
      fs::create_directories(dest, ec);
    } else if (!fs::exists(dest, ec)) {
      fs::create_directories(dest.parent_path(), ec);
      fs::copy_file(it->path(), dest, ec);
      if (!ec) fs::permissions(dest, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    if (ec) {
      if (error) *error = "cannot place " + dest.string() + ": " + ec.message();
      return false;
    }
  }
  if (ec) {
    if (error) *error = "cannot read " + from.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

bool InitProgramFolder(const fs::path& home, const fs::path& dataDir, std::string* error) {
  std::error_code ec;
  fs::create_directories(home, ec);
  if (ec) {
    if (error) *error = "cannot make " + home.string() + ": " + ec.message();
    return false;
  }
  // Sample data first, so that the quote folders keep the spelling the
  // quote files use; the other folders are made as the program names them.
  if (!CopyMissing(dataDir / "sample", home, error)) return false;
  for (const char* dir : {"log", "pic", "daydata", "mindata", "min5data", "export", "temp", "set"}) {
    fs::create_directories(ResolvePath(home, dir), ec);
    if (ec) {
      if (error) *error = "cannot make " + (home / dir).string() + ": " + ec.message();
      return false;
    }
  }
  // A data folder's own library and code table win over the ones this build
  // made. Neither is required: a build without them still makes a folder.
  for (const auto& [name, built] : {std::pair<const char*, fs::path>{"Stock.Bin", BuiltLibraryFile()},
                                    std::pair<const char*, fs::path>{"Winbase.dat", BuiltCodeTableFile()}}) {
    fs::path source = dataDir / name;
    if (!fs::exists(source, ec)) source = built;
    if (fs::exists(source, ec) && !fs::exists(ResolvePath(home, name), ec)) {
      if (!PlaceCopy(source, home / name, error)) return false;
    }
  }
  return true;
}

}  // namespace tessaly
