#pragma once
// Journal upload and download and the fee-table download, as the main
// window's buttons "上传日志", "下载日志" and its menu item "下载配置" run
// them. Each shows its outcome through the Prompter: the success message
// with info, every error (the server's "msg", a frame or socket error, our
// own) with error; a refusal (the open position, nothing on the server)
// with info.
//
// channel is null when the login window could not set up the file
// channel: every operation then shows kNoFileChannelText and stops.
#include <filesystem>
#include <functional>
#include <string>

#include "base/prompter.h"
#include "online/filechannel.h"

namespace tessaly::online {

inline constexpr char kNoFileChannelText[] = "缺少CoderSocket操作接口!";
inline constexpr char kLocalMissingText[] = "指定的文件[%s]不存在";
inline constexpr char kClosePositionText[] = "请清仓后上传";
inline constexpr char kUploadedText[] = "上传文件成功!";
inline constexpr char kNoRemoteJournalText[] = "云端没有交易日志,请先上传！";
inline constexpr char kDownloadedText[] = "下载文件成功!";

// The local files, in the program folder.
inline constexpr char kLocalJournalName[] = "Log.mt3";
inline constexpr char kLocalFeeTableName[] = "sxf.db";

// "上传日志": the program folder's Log.mt3 to "vxqlog\<sname>\Log.mt3".
// longPosition is the account's long position; a position still open is
// refused (kClosePositionText). True when the file was uploaded.
bool UploadJournal(FileChannel* channel, const std::filesystem::path& programFolder, const std::string& sname,
                   double longPosition, Prompter& prompter, TransferReport* report = nullptr);

// "下载日志": the remote journal onto the program folder's Log.mt3; a
// remote size of 0 shows kNoRemoteJournalText and leaves the local journal
// alone. After the file is in place `restore` runs (the main window
// restores the account and replay state and the chart's trade marks from
// it); the success message follows unless it returns false, in which case
// it has reported its own trouble. True when the journal was downloaded.
bool DownloadJournal(FileChannel* channel, const std::filesystem::path& programFolder, const std::string& sname,
                     Prompter& prompter, const std::function<bool()>& restore = {},
                     TransferReport* report = nullptr);

// "下载配置": "data/sxf.db" onto the program folder's sxf.db (nothing is
// transferred when the two already have the same checksum).
bool DownloadSettings(FileChannel* channel, const std::filesystem::path& programFolder, Prompter& prompter,
                      TransferReport* report = nullptr);

}  // namespace tessaly::online
