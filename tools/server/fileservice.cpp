/*
 * Serves the file requests of logged-in clients inside one data folder. FileService prepares the
 * folders and the fee table, removes stale upload temporaries, and decides whether a path stays
 * inside the canonical root. FileChannel holds one connection's state: at most one open download
 * and one upload in progress, so the pieces of a transfer must arrive in order on the same
 * channel. handle resolves the client's remote name, confines it to the root, then runs info,
 * download or upload. An upload goes to a hidden temporary file in the target folder, counts
 * against a per-folder quota, and replaces the target only after its last piece is synced.
 */
#include "fileservice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <vector>

#include "online/checksum.h"
#include "trading/feetable.h"
#include "remotepath.h"

namespace tessaly::server {
namespace {

namespace fs = std::filesystem;

// Temporary names are "." + target name + ".upload-" + six characters from mkostemp, for example
// ".a.db.upload-Ab12Cd"; IsTemp recognizes that leading dot and the mark.
constexpr const char* kTempMark = ".upload-";
// init removes only temporary files older than this.
constexpr auto kStaleTemp = std::chrono::hours(1);

online::FileAnswer Refused(std::string msg) {
  online::FileAnswer a;
  a.result = false;
  a.msg = std::move(msg);
  return a;
}

// Must be called straight after the failing call, before anything else can change errno.
std::string Errno(const char* what, const fs::path& file) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

// Reads exactly n bytes at offset (fewer only at the end of the file).
bool ReadAt(int fd, uint64_t offset, uint8_t* out, std::size_t n, std::size_t* got) {
  *got = 0;
  // pread takes an explicit offset and leaves the descriptor's file position alone. A return of 0
  // at end of file leaves *got below n.
  while (*got < n) {
    const ssize_t r = ::pread(fd, out + *got, n - *got, static_cast<off_t>(offset + *got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;
    *got += static_cast<std::size_t>(r);
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* data, std::size_t n) {
  while (n > 0) {
    // A partial write advances data and retries for the rest; EINTR retries too.
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool IsTemp(const std::string& name) {
  return !name.empty() && name.front() == '.' && name.find(kTempMark) != std::string::npos;
}

}  // namespace

bool FileService::init(std::string* error) {
  std::error_code ec;
  fs::create_directories(dataDir_ / "vxqlog", ec);
  if (!ec) fs::create_directories(dataDir_ / "data", ec);
  // root_ is fully resolved, so inside compares resolved paths against a root that contains no
  // symlinks.
  if (!ec) root_ = fs::canonical(dataDir_, ec);
  if (ec) {
    *error = "cannot prepare " + dataDir_.string() + ": " + ec.message();
    return false;
  }
  // A new server serves the program's own empty fee table, so "下载配置"
  // works before an operator places a filled one. A file already there is
  // the operator's and is served as it stands, whatever it holds.
  const fs::path feeTable = root_ / "data" / "sxf.db";
  if (!fs::exists(feeTable, ec) && !ec && !EnsureFeeTable(feeTable, error)) return false;
  const auto now = fs::file_time_type::clock::now();
  for (const auto& account : fs::directory_iterator(root_ / "vxqlog", ec)) {
    // is_directory follows symlinks, so the separate is_symlink test is what skips symlinked
    // account folders.
    if (!account.is_directory(ec) || account.is_symlink(ec)) continue;
    for (const auto& f : fs::directory_iterator(account.path(), ec)) {
      if (!IsTemp(f.path().filename().string()) || !f.is_regular_file(ec)) continue;
      const auto age = now - f.last_write_time(ec);
      if (!ec && age > kStaleTemp) fs::remove(f.path(), ec);
    }
  }
  return true;
}

// weakly_canonical resolves the existing part of the path, including symlinks and "..". The result
// must lie strictly below root_: with root /srv/d, the file /srv/d/../x gives "../x" and is
// refused, the root itself gives "." and is refused, and a path on another root gives empty.
bool FileService::inside(const fs::path& file) const {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(file, ec);
  if (ec) return false;
  const fs::path rel = real.lexically_relative(root_);
  return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

FileChannel::~FileChannel() { reset(); }

void FileChannel::reset() {
  dropUpload();
  closeDownload();
}

void FileChannel::dropUpload() {
  if (upload_.fd >= 0) {
    ::close(upload_.fd);
    ::unlink(upload_.temp.c_str());
  }
  upload_ = Upload{};
}

void FileChannel::closeDownload() {
  if (download_.fd >= 0) ::close(download_.fd);
  download_ = Download{};
}

online::FileAnswer FileChannel::handle(const online::FileRequest& request, const std::string& sname) {
  note_.clear();
  // An empty sname means the connection has not logged in.
  if (sname.empty()) return Refused(kNotLoggedInText);
  if (!request.catalog.empty()) return Refused(kCatalogText);
  RemotePath path;
  std::string error;
  if (!ResolveRemotePath(request.fileName, sname, &path, &error)) return Refused(error);
  const fs::path file = service_.root() / path.relative;
  if (!service_.inside(file)) {
    note_ = "leads outside the data folder: " + file.string();
    return Refused("不允许访问的文件路径[" + request.fileName + "]！");
  }
  switch (request.op) {
    case online::FileOp::Info:
      return info(file, request.checksum, request.fileName);
    case online::FileOp::Download:
      return download(path.relative, file, request, request.fileName);
    case online::FileOp::Upload:
      if (!path.writable) return Refused(kReadOnlyText);
      return upload(file, request);
  }
  return Refused("未知的文件操作！");
}

online::FileAnswer FileChannel::info(const fs::path& file, bool checksum, const std::string& shown) {
  online::FileAnswer a;
  // O_NOFOLLOW makes the open fail when the last component is a symlink; that errno is not ENOENT,
  // so it is answered as an I/O error.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A file that is not there has size 0: the client's rule for "nothing
    // stored yet".
    if (errno == ENOENT) return a;
    note_ = Errno("cannot open", file);
    return Refused(kFileIoText);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Refused("远程文件[" + shown + "]不存在!");
  }
  a.infoSize = static_cast<int64_t>(st.st_size);
  if (checksum) {
    // The file is read in 64 KiB blocks, passing the running sum into each ByteSum call so it
    // continues across blocks.
    std::vector<uint8_t> block(1 << 16);
    uint32_t sum = 0;
    uint64_t offset = 0;
    for (;;) {
      std::size_t got = 0;
      if (!ReadAt(fd, offset, block.data(), block.size(), &got)) {
        note_ = Errno("cannot read", file);
        ::close(fd);
        return Refused(kFileIoText);
      }
      if (got == 0) break;
      sum = online::ByteSum({block.data(), got}, sum);
      offset += got;
    }
    // The size the sum was taken over, should the file have grown meanwhile.
    a.infoSize = static_cast<int64_t>(offset);
    a.infoChecksum = sum;
  }
  ::close(fd);
  return a;
}

online::FileAnswer FileChannel::download(const std::string& relative, const fs::path& file,
                                         const online::FileRequest& request, const std::string& shown) {
  // A new descriptor is opened when start is 0, when none is open, or when a different file is
  // asked for. Otherwise the open one is reused along with the size taken when it was opened, so
  // later pieces keep that size even if the file changes.
  if (request.start == 0 || download_.fd < 0 || download_.relative != relative) {
    closeDownload();
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return Refused("远程文件[" + shown + "]不存在!");
      note_ = Errno("cannot open", file);
      return Refused(kFileIoText);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return Refused("远程文件[" + shown + "]不存在!");
    }
    download_.relative = relative;
    download_.fd = fd;
    download_.size = static_cast<uint64_t>(st.st_size);
  }
  const uint64_t start = static_cast<uint64_t>(request.start);
  // start equal to the size is allowed: it yields an empty piece and closes the download.
  if (start > download_.size) {
    closeDownload();
    return Refused(kDownloadPastEndText);
  }
  online::FileAnswer a;
  a.fileSize = static_cast<int64_t>(download_.size);
  // A piece is the rest of the file, capped at kFilePieceMax.
  const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(download_.size - start, online::kFilePieceMax));
  a.data.resize(n);
  std::size_t got = 0;
  // got < n means the file became shorter after it was opened.
  if (!ReadAt(download_.fd, start, a.data.data(), n, &got) || got != n) {
    note_ = got != n ? "short read of " + file.string() : Errno("cannot read", file);
    closeDownload();
    return Refused(kFileIoText);
  }
  // After the last piece the descriptor is closed, so a later request reopens the file.
  if (start + n == download_.size) closeDownload();
  return a;
}

bool FileChannel::beginUpload(const fs::path& file, std::string* error) {
  dropUpload();
  std::error_code ec;
  const fs::path dir = file.parent_path();
  fs::create_directories(dir, ec);
  // The folder is checked again once it exists, because inside resolves whatever the creation
  // produced.
  if (ec || !service_.inside(dir)) {
    note_ = "cannot make " + dir.string() + (ec ? ": " + ec.message() : std::string());
    *error = kFileIoText;
    return false;
  }
  // The quota counts every file of the folder but the one being replaced,
  // other uploads in progress included.
  uint64_t others = 0;
  for (const auto& f : fs::directory_iterator(dir, ec)) {
    // The target is left out because it will be replaced. With a quota of 10 MB and 7 MB of other
    // files, this upload may write 3 MB.
    if (f.path().filename() == file.filename()) continue;
    std::error_code fe;
    if (f.is_regular_file(fe)) others += f.file_size(fe);
  }
  if (others >= service_.quota()) {
    *error = kQuotaText;
    return false;
  }
  std::string name = (dir / ("." + file.filename().string() + kTempMark + "XXXXXX")).string();
  // mkostemp replaces XXXXXX, creates the file exclusively with mode 0600, and returns it open;
  // fchmod then sets 0644 for the stored file.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    note_ = Errno("cannot create a temporary file in", dir);
    *error = kFileIoText;
    return false;
  }
  ::fchmod(fd, 0644);
  upload_.target = file;
  upload_.temp = name;
  upload_.fd = fd;
  upload_.next = 0;
  upload_.limit = service_.quota() - others;
  return true;
}

online::FileAnswer FileChannel::upload(const fs::path& file, const online::FileRequest& request) {
  const uint64_t start = static_cast<uint64_t>(request.start);
  // start 0 always begins afresh and drops any upload already in progress on this channel.
  if (start == 0) {
    std::string error;
    if (!beginUpload(file, &error)) return Refused(error);
  } else if (upload_.fd < 0 || upload_.target != file || upload_.next != start) {
    dropUpload();
    return Refused(kUploadGapText);
  }
  // This keeps next at or below limit, so the subtraction cannot wrap. With limit 3 MB and next
  // 2.5 MB, a 1 MB piece is refused and the temporary file is deleted.
  if (request.data.size() > upload_.limit - upload_.next) {
    dropUpload();
    return Refused(kQuotaText);
  }
  if (!WriteAll(upload_.fd, request.data.data(), request.data.size())) {
    note_ = Errno("cannot write", upload_.temp);
    dropUpload();
    return Refused(kFileIoText);
  }
  upload_.next += request.data.size();
  // A piece that is not the last gets the default answer.
  if (!request.eof) return {};

  // The last piece: the temporary file becomes the stored one only once its
  // bytes are on the disk, so a crash leaves either the old file or the new.
  if (::fsync(upload_.fd) != 0 || ::close(upload_.fd) != 0) {
    note_ = Errno("cannot flush", upload_.temp);
    upload_.fd = -1;
    ::unlink(upload_.temp.c_str());
    upload_ = Upload{};
    return Refused(kFileIoText);
  }
  upload_.fd = -1;
  if (::rename(upload_.temp.c_str(), upload_.target.c_str()) != 0) {
    note_ = Errno("cannot replace", upload_.target);
    ::unlink(upload_.temp.c_str());
    upload_ = Upload{};
    return Refused(kFileIoText);
  }
  // Syncing the directory makes the rename itself durable, not just the file's contents.
  const int dirfd = ::open(upload_.target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd >= 0) {
    ::fsync(dirfd);
    ::close(dirfd);
  }
  upload_ = Upload{};
  return {};
}

}  // namespace tessaly::server
