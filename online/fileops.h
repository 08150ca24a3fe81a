#pragma once
// The file operations of the account service (journal upload and download,
// fee-table download), carried like remote calls as frame data.
//
//   request  {"cmd": {"namespace": "fileaccess", "index": 201|202|203,
//                     "checksum": <bool>},
//             "fileName": <text>, "catalog": <text>, "start": <integer>,
//             "data": <bytes>, "size": <integer>, "eof": <bool>}
//   answer   {"__result": {"result": <bool>, "msg": <text>},
//             203: "info": {"size": <integer>, "checksum": <integer>}
//             201: "data": <bytes>, "fileSize": <integer>}
//
// Only the keys an operation uses are written; readers accept the others
// missing. The checksum is the byte sum of checksum.h, carried as an
// unsigned 32-bit number (a reader takes the low 32 bits of whatever integer
// arrives, so a peer sending it as signed compares equal).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "online/msgvalue.h"

namespace tessaly::online {

inline constexpr char kFileNamespace[] = "fileaccess";
// Largest upload piece a client sends and a server accepts.
inline constexpr size_t kFilePieceMax = 1048576;

enum class FileOp : int {
  Download = 201,  // one piece from "start"
  Upload = 202,    // one piece at "start"; "eof" on the last
  Info = 203,      // size, and the checksum when asked for
};

// Remote paths as the client names them: "vxqlog\<sname>\Log.mt3" (the
// account name sent unchanged, whatever characters it holds) and
// "data/sxf.db".
std::string RemoteJournalPath(const std::string& sname);
inline constexpr char kRemoteFeeTablePath[] = "data/sxf.db";

struct FileRequest {
  FileOp op = FileOp::Info;
  bool checksum = false;     // Info: whether the server computes it
  std::string fileName;
  std::string catalog;       // always empty from our client
  int64_t start = 0;         // Download, Upload
  std::vector<uint8_t> data; // Upload
  bool eof = false;          // Upload
};

MsgValue FileRequestDocument(const FileRequest& request);
// True when the document's "cmd"."namespace" is "fileaccess" (the server's
// dispatch between file operations and remote calls).
bool IsFileRequest(const MsgValue& doc);
// Server side. False with a message for an unknown index, a missing or
// non-text file name, a negative start, an upload piece above
// kFilePieceMax, or a "size" that differs from the piece's length.
bool ParseFileRequest(const MsgValue& doc, FileRequest* request, std::string* error);

struct FileAnswer {
  bool result = true;
  std::string msg;
  int64_t infoSize = 0;       // Info
  uint32_t infoChecksum = 0;  // Info; 0 when not computed
  std::vector<uint8_t> data;  // Download
  int64_t fileSize = 0;       // Download
};

// Server side: writes the keys of `op` (only "__result" when result is false).
MsgValue FileAnswerDocument(FileOp op, const FileAnswer& answer);
// Client side: reads "__result" and, when result is true, the keys of `op`.
// False with a message when the answer is malformed (missing "__result",
// negative sizes, "data" neither bytes nor text). A refusal by the server is
// not a parse failure: result false and msg are returned for the caller's
// rule.
bool ParseFileAnswer(FileOp op, const MsgValue& doc, FileAnswer* answer, std::string* error);

}  // namespace tessaly::online
