#pragma once
// The IP.list download of the login window: the account service publishes
// the address of its account server as a small text, fetched at each start
// into the program folder. Any failure is silent: the caller then uses the
// built-in default, as it does for an empty file.
#include <QString>
#include <filesystem>
#include <string>

namespace tessaly {

// Where IP.list comes from when nothing else is said: the web side of the
// server scripts/run.sh starts on this machine.
inline constexpr const char* kDefaultIpListUrl = "http://127.0.0.1:19996/IP.list";

// A real IP.list is one line; anything longer than this is not one and is
// dropped as it arrives, so a wrong address cannot fill memory or the disk.
inline constexpr qint64 kIpListLimit = 4096;
// How long the whole download may take: a missing server must not keep the
// login window from opening.
inline constexpr int kIpListTimeoutMs = 3000;

// Fetches url (an HTTP answer with status 200, at most kIpListLimit bytes,
// within timeoutMs), writes it to <programFolder>/IP.list and returns its
// text. Empty when the download fails; a file from an earlier start is
// then left as it was but not used. Blocks the calling thread, running the
// Qt event loop of that thread while it waits.
std::string DownloadIpList(const QString& url, const std::filesystem::path& programFolder,
                           int timeoutMs = kIpListTimeoutMs);

}  // namespace tessaly
