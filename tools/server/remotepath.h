#pragma once
// Which file a remote path names, and whether the caller may touch it.
//
// A client names files the way its platform wrote them,
// "vxqlog\<sname>\Log.mt3", or with '/' ("data/sxf.db"). Backslashes are
// read as '/' first; then every component must be a plain name: not empty,
// not "." or "..", no control character (NUL included), no ':' (a drive
// letter or a stream name). Of the plain paths only two families exist:
//
//   vxqlog/<sname>/<name>     a file of the logged-in account's own folder,
//                             readable and writable; <sname> must be the
//                             connection's account name exactly ("vxqlog"
//                             in any case); the folder has no subfolders
//   data/<name>[/<name>...]   the server's shared files, read-only
//
// Everything else is refused with a message naming the path as given.
// The result is relative to the data folder; the file service still
// checks that the file it opens resolves inside that folder (a symbolic
// link placed there by hand must not lead out of it).
#include <cstddef>
#include <string>
#include <string_view>

namespace tessaly::server {

inline constexpr std::size_t kMaxRemotePath = 1024;

struct RemotePath {
  std::string relative;  // '/'-separated, under the data folder
  bool writable = false;
};

// sname: the account name of the connection (the login's "sname").
bool ResolveRemotePath(std::string_view remote, const std::string& sname, RemotePath* out,
                       std::string* error);

}  // namespace tessaly::server
