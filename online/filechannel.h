#pragma once
// The file channel: a second connection to the account server carrying the
// file operations (information, download and upload by pieces) for journal
// transfer and the fee table.
//
// Before each operation the connection is made again if it has been closed.
// The server serves files only to a connection that has logged in, so the
// channel keeps the login text it was given and presents it again on every
// new connection before the operation.
//
// Downloads never touch the target file until the whole file has arrived:
// pieces go into a temporary file beside it, which replaces the target
// (by a rename) only when its size matches and, when the server sent a
// checksum, its byte sum too. A transfer that fails half-way leaves the
// target as it was: appending to the target itself would leave half a
// journal behind, and half a journal is a lost one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "online/endpoint.h"
#include "online/fileops.h"
#include "online/framesocket.h"

namespace tessaly::online {

// Errors of our own, shown to the user ("%s" the remote path).
inline constexpr char kRemoteMissingText[] = "远程文件[%s]不存在!";
inline constexpr char kRemoteChangedText[] = "远程文件[%s]在下载过程中发生了变化，请重新下载!";
inline constexpr char kDownloadShortText[] = "下载的文件[%s]不完整，请重新下载!";
inline constexpr char kDownloadSumText[] = "下载的文件[%s]校验失败，请重新下载!";
// ("%s" the local path)
inline constexpr char kLocalChangedText[] = "文件[%s]在上传过程中发生了变化，请重新上传!";
// A refusal by the server that gives no reason.
inline constexpr char kFileRefusedText[] = "服务器拒绝了文件操作!";

struct RemoteFileInfo {
  int64_t size = 0;
  uint32_t checksum = 0;  // 0 when not asked for (or not computed)
};

struct TransferReport {
  bool transferred = false;  // false: the local file was already current
  int pieces = 0;            // frames of data sent or received
  int64_t bytes = 0;
};

// After each piece: bytes done so far and the whole size.
using TransferProgress = std::function<void(int64_t done, int64_t total)>;

// Fills "%s" of one of the texts above.
std::string FileText(const char* pattern, const std::string& path);

class FileChannel {
 public:
  explicit FileChannel(Endpoint endpoint) : socket_(std::move(endpoint)) {}

  FrameSocket& socket() { return socket_; }
  bool connect();

  // The login (command 3 text, online/accounttext.h) this channel presents
  // to the server, sent now and again after every reconnection. False with
  // error() when the server refuses it (the refusal's message) or cannot be
  // reached; the text is kept either way and tried again before the next
  // operation.
  bool login(const std::string& loginText);
  bool loggedIn() const { return loggedSerial_ != 0 && loggedSerial_ == socket_.connectionSerial(); }

  void setProgress(TransferProgress progress) { progress_ = std::move(progress); }

  bool info(const std::string& remote, bool checksum, RemoteFileInfo* out);
  // The remote file's size without a checksum; 0 for a file the server does
  // not have.
  bool size(const std::string& remote, int64_t* out);
  // Remote file to `local`, as described above; nothing is transferred when
  // the server's checksum equals the local file's. A remote size of 0 is
  // the error kRemoteMissingText.
  bool download(const std::string& remote, const std::filesystem::path& local, TransferReport* report = nullptr);
  // `local` in pieces of at most kFilePieceMax bytes, each with its offset
  // and length, "eof" on the last; an empty file sends nothing.
  bool upload(const std::filesystem::path& local, const std::string& remote, TransferReport* report = nullptr);

  const std::string& error() const { return error_; }

 private:
  bool ready();
  bool fileCall(const FileRequest& request, FileAnswer* answer);
  bool fail(std::string error);

  FrameSocket socket_;
  std::string loginText_;
  uint64_t loggedSerial_ = 0;
  TransferProgress progress_;
  std::string error_;
};

}  // namespace tessaly::online
