#pragma once
// The file side of the account service: file information (203), download
// by pieces (201) and upload by pieces (202), rooted in the data folder.
//
// Invariants:
//  - Only paths ResolveRemotePath accepts are touched, and only when the
//    file they name, once symbolic links are followed, lies inside the data
//    folder. Nothing outside the data folder is ever read or written.
//  - An upload is written to a temporary file beside its target and
//    replaces the target by a rename only when the piece marked "eof"
//    arrives and the pieces covered the file from offset 0 without a gap
//    or an overlap. A connection that ends, an out-of-order piece or a full
//    disk removes the temporary file and leaves the stored file as it was.
//  - A download keeps the file it started on open until it restarts at
//    offset 0, so an upload that replaces the file meanwhile cannot mix
//    two versions in one transfer.
//  - An account folder never holds more than the quota in total.
//
// FileService holds what all connections share; each connection owns one
// FileChannel with its transfers in progress. A FileChannel is used by one
// connection at a time (its strand).
#include <cstdint>
#include <filesystem>
#include <string>

#include "online/fileops.h"

namespace tessaly::server {

class FileService {
 public:
  FileService(std::filesystem::path dataDir, uint64_t accountQuota)
      : dataDir_(std::move(dataDir)), quota_(accountQuota) {}

  // Makes the folders "vxqlog" and "data", and removes temporary upload
  // files an earlier run left behind (older than an hour, so that another
  // server process sharing the folder keeps its uploads in progress).
  bool init(std::string* error);

  const std::filesystem::path& root() const { return root_; }
  uint64_t quota() const { return quota_; }

  // Whether `file` (which may not exist yet) lies inside the data folder
  // once the links of its existing part are followed.
  bool inside(const std::filesystem::path& file) const;

 private:
  std::filesystem::path dataDir_;
  std::filesystem::path root_;  // canonical
  uint64_t quota_;
};

class FileChannel {
 public:
  explicit FileChannel(const FileService& service) : service_(service) {}
  ~FileChannel();
  FileChannel(const FileChannel&) = delete;
  FileChannel& operator=(const FileChannel&) = delete;

  // sname: the connection's account name, empty before a login; a channel
  // without one is refused every file.
  online::FileAnswer handle(const online::FileRequest& request, const std::string& sname);

  // Ends the transfers in progress (an unfinished upload is discarded).
  void reset();

  // The system's reason behind the last kFileIoText, for the server log
  // (the user sees only our text); empty otherwise.
  const std::string& note() const { return note_; }

 private:
  struct Upload {
    std::filesystem::path target;
    std::filesystem::path temp;
    int fd = -1;
    uint64_t next = 0;   // offset the next piece must start at
    uint64_t limit = 0;  // largest size the file may reach
  };
  struct Download {
    std::string relative;
    int fd = -1;
    uint64_t size = 0;
  };

  online::FileAnswer info(const std::filesystem::path& file, bool checksum, const std::string& shown);
  online::FileAnswer download(const std::string& relative, const std::filesystem::path& file,
                              const online::FileRequest& request, const std::string& shown);
  online::FileAnswer upload(const std::filesystem::path& file, const online::FileRequest& request);
  bool beginUpload(const std::filesystem::path& file, std::string* error);
  void dropUpload();
  void closeDownload();

  const FileService& service_;
  Upload upload_;
  Download download_;
  std::string note_;
};

// Texts of the file service's refusals (our own, shown to the user).
inline constexpr char kNotLoggedInText[] = "请先登录再访问文件！";
inline constexpr char kReadOnlyText[] = "该文件只读，不能上传！";
inline constexpr char kUploadGapText[] = "上传的数据不连续，请重新上传！";
inline constexpr char kQuotaText[] = "上传的文件超过了服务器允许的大小！";
inline constexpr char kFileIoText[] = "服务器读写文件失败，请稍后再试！";
inline constexpr char kCatalogText[] = "不支持指定目录！";
inline constexpr char kDownloadPastEndText[] = "下载位置超出了文件大小！";

}  // namespace tessaly::server
