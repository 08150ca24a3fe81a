/*
 * Runs the three file transfers between the program folder and the server through a FileChannel,
 * checking preconditions in a fixed order and reporting each outcome through the Prompter. Every
 * failing step reports once and returns false, so nothing after it runs: a refused upload never
 * touches the channel, and a journal download never writes the local file until the remote size
 * has been checked.
 */
#include "online/journaltransfer.h"

#include <system_error>

#include "base/programfolder.h"

namespace tessaly::online {
namespace {

// Returns true when the folder exists afterwards, including when it was already there; any
// filesystem error is shown with the folder's path and the caller stops.
bool MakeFolder(const std::filesystem::path& folder, Prompter& prompter) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec) return true;
  prompter.error(folder.string() + ": " + ec.message());
  return false;
}

}  // namespace

bool UploadJournal(FileChannel* channel, const std::filesystem::path& programFolder, const std::string& sname,
                   double longPosition, Prompter& prompter, TransferReport* report) {
  if (channel == nullptr) {
    prompter.error(kNoFileChannelText);
    return false;
  }
  const std::filesystem::path local = ResolvePath(programFolder, kLocalJournalName);
  std::error_code ec;
  // The error_code form keeps a filesystem error from throwing; such an error, like a missing file
  // or a directory in its place, is reported as the file being absent.
  if (!std::filesystem::is_regular_file(local, ec)) {
    prompter.error(FileText(kLocalMissingText, local.string()));
    return false;
  }
  if (longPosition != 0) {
    prompter.info(kClosePositionText);
    return false;
  }
  if (!channel->upload(local, RemoteJournalPath(sname), report)) {
    prompter.error(channel->error());
    return false;
  }
  prompter.info(kUploadedText);
  return true;
}

bool DownloadJournal(FileChannel* channel, const std::filesystem::path& programFolder, const std::string& sname,
                     Prompter& prompter, const std::function<bool()>& restore, TransferReport* report) {
  if (channel == nullptr) {
    prompter.error(kNoFileChannelText);
    return false;
  }
  if (!MakeFolder(programFolder, prompter)) return false;
  const std::string remote = RemoteJournalPath(sname);
  int64_t size = 0;
  // Asking the size before downloading means a server with no journal leaves the local Log.mt3 as
  // it was, instead of replacing it.
  if (!channel->size(remote, &size)) {
    prompter.error(channel->error());
    return false;
  }
  if (size == 0) {
    prompter.info(kNoRemoteJournalText);
    return false;
  }
  if (!channel->download(remote, ResolvePath(programFolder, kLocalJournalName), report)) {
    prompter.error(channel->error());
    return false;
  }
  if (restore && !restore()) return false;
  prompter.info(kDownloadedText);
  return true;
}

bool DownloadSettings(FileChannel* channel, const std::filesystem::path& programFolder, Prompter& prompter,
                      TransferReport* report) {
  if (channel == nullptr) {
    prompter.error(kNoFileChannelText);
    return false;
  }
  if (!MakeFolder(programFolder, prompter)) return false;
  if (!channel->download(kRemoteFeeTablePath, ResolvePath(programFolder, kLocalFeeTableName), report)) {
    prompter.error(channel->error());
    return false;
  }
  prompter.info(kDownloadedText);
  return true;
}

}  // namespace tessaly::online
