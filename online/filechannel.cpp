/*
 * Runs the file operations over one FrameSocket. Every operation passes through fileCall(), which
 * first has ready() open the socket and, when a login text is kept, present it on any connection
 * not yet logged in; it then exchanges one request frame and parses the answer. download() and
 * upload() repeat fileCall() one piece at a time, moving a byte offset and reporting each piece to
 * the progress callback. Failures leave their text in error_ through fail().
 */
#include "online/filechannel.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <system_error>
#include <vector>

#include "online/accounttext.h"
#include "online/checksum.h"
#include "online/remotecall.h"

namespace tessaly::online {
namespace {

QString QtPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

// Only the first "%s" is replaced; a pattern without one comes back unchanged.
std::string FileText(const char* pattern, const std::string& path) {
  std::string text = pattern;
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  return text;
}

bool FileChannel::fail(std::string error) {
  error_ = std::move(error);
  return false;
}

bool FileChannel::connect() { return socket_.open() || fail(socket_.error()); }

// Clearing the serial makes ready() send the new text even on a connection already logged in with
// an older one.
bool FileChannel::login(const std::string& loginText) {
  loginText_ = loginText;
  loggedSerial_ = 0;
  return ready();
}

// Connected, and logged in on this very connection when a login is known.
bool FileChannel::ready() {
  if (!socket_.open()) return fail(socket_.error());
  // loggedIn() compares the recorded serial with the socket's current one; open() raises that
  // serial on every new connection, so a reconnect sends the login again here.
  if (loginText_.empty() || loggedIn()) return true;
  MsgValue answerDoc;
  if (!socket_.exchange(RemoteRequestDocument(RemoteRequest{kCmdLogin, loginText_}), &answerDoc)) {
    return fail(socket_.error());
  }
  RemoteAnswer answer;
  bool result = false;
  MsgValue data;
  // An unreadable answer leaves the stream out of step, so the connection is dropped; the parser
  // has already written error_.
  if (!ParseRemoteAnswer(answerDoc, &answer, &error_)) {
    socket_.close();
    return false;
  }
  if (!TakeRemoteOutput(std::move(answer), &result, &data, &error_)) return false;
  if (!result) {
    const std::string* text = data.asText();
    return fail(ParseLoginFailure(text != nullptr ? *text : std::string()).message);
  }
  loggedSerial_ = socket_.connectionSerial();
  return true;
}

bool FileChannel::fileCall(const FileRequest& request, FileAnswer* answer) {
  if (!ready()) return false;
  MsgValue answerDoc;
  if (!socket_.exchange(FileRequestDocument(request), &answerDoc)) return fail(socket_.error());
  // A malformed answer closes the socket, but a refusal (result false) keeps it open and reports
  // the server's message or kFileRefusedText.
  if (!ParseFileAnswer(request.op, answerDoc, answer, &error_)) {
    socket_.close();
    return false;
  }
  if (!answer->result) return fail(answer->msg.empty() ? kFileRefusedText : answer->msg);
  return true;
}

bool FileChannel::info(const std::string& remote, bool checksum, RemoteFileInfo* out) {
  FileRequest request;
  request.op = FileOp::Info;
  request.checksum = checksum;
  request.fileName = remote;
  FileAnswer answer;
  if (!fileCall(request, &answer)) return false;
  out->size = answer.infoSize;
  out->checksum = checksum ? answer.infoChecksum : 0;
  return true;
}

bool FileChannel::size(const std::string& remote, int64_t* out) {
  RemoteFileInfo information;
  if (!info(remote, false, &information)) return false;
  *out = information.size;
  return true;
}

bool FileChannel::download(const std::string& remote, const std::filesystem::path& local,
                           TransferReport* report) {
  TransferReport done;
  RemoteFileInfo information;
  if (!info(remote, true, &information)) return false;
  if (information.size <= 0) return fail(FileText(kRemoteMissingText, remote));
  if (information.checksum != 0) {
    std::error_code ec;
    uint32_t localSum = 0;
    std::string ignored;
    // The download is skipped only when the server gave a nonzero sum and the local file matches
    // it in both size and byte sum. The report then keeps transferred false and pieces 0. A sum of
    // 0 always downloads.
    if (std::filesystem::is_regular_file(local, ec) &&
        std::filesystem::file_size(local, ec) == static_cast<uint64_t>(information.size) && !ec &&
        FileByteSum(local.string(), &localSum, &ignored) && localSum == information.checksum) {
      if (report != nullptr) *report = done;
      return true;
    }
  }

  // Written beside the target and renamed onto it by commit(); a
  // QSaveFile dropped without commit() removes its temporary file.
  QSaveFile file(QtPath(local));
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString().toStdString());
  const int64_t total = information.size;
  int64_t received = 0;
  uint32_t sum = 0;
  // Each request asks for the bytes from `received` on, and the server chooses the piece length:
  // with 1 MiB pieces, a 2,500,000-byte file takes requests at starts 0, 1048576 and 2097152.
  while (received < total) {
    FileRequest request;
    request.op = FileOp::Download;
    request.fileName = remote;
    request.start = received;
    FileAnswer piece;
    if (!fileCall(request, &piece)) return false;
    // The file must stay the one the information described; an empty piece
    // before the end would never finish.
    if (piece.fileSize != total) return fail(FileText(kRemoteChangedText, remote));
    if (piece.data.empty() || static_cast<int64_t>(piece.data.size()) > total - received) {
      return fail(FileText(kDownloadShortText, remote));
    }
    if (file.write(reinterpret_cast<const char*>(piece.data.data()), static_cast<qint64>(piece.data.size())) !=
        static_cast<qint64>(piece.data.size())) {
      return fail(file.errorString().toStdString());
    }
    sum = ByteSum(piece.data, sum);
    received += static_cast<int64_t>(piece.data.size());
    ++done.pieces;
    if (progress_) progress_(received, total);
  }
  // A mismatch returns before commit(), so the temporary file is dropped and the target stays as
  // it was.
  if (information.checksum != 0 && sum != information.checksum) return fail(FileText(kDownloadSumText, remote));
  if (!file.commit()) return fail(file.errorString().toStdString());
  done.transferred = true;
  done.bytes = received;
  if (report != nullptr) *report = done;
  return true;
}

bool FileChannel::upload(const std::filesystem::path& local, const std::string& remote, TransferReport* report) {
  TransferReport done;
  QFile file(QtPath(local));
  if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString().toStdString());
  // The size is read once, at open: a file that shrinks meanwhile fails on a short read, and bytes
  // appended afterwards are not sent.
  const int64_t total = file.size();
  int64_t offset = 0;
  std::vector<uint8_t> buffer;
  while (offset < total) {
    // With kFilePieceMax 1048576, a 2,500,000-byte file goes as pieces of 1048576, 1048576 and
    // 402848 bytes, and only the last carries eof.
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(kFilePieceMax), total - offset);
    buffer.resize(static_cast<size_t>(n));
    if (file.read(reinterpret_cast<char*>(buffer.data()), n) != n) {
      return fail(FileText(kLocalChangedText, local.string()));
    }
    FileRequest request;
    request.op = FileOp::Upload;
    request.fileName = remote;
    request.start = offset;
    request.data = std::move(buffer);
    request.eof = offset + n == total;
    FileAnswer answer;
    if (!fileCall(request, &answer)) return false;
    // Moving the buffer back reuses its storage for the next piece; fileCall() only read the
    // request.
    buffer = std::move(request.data);
    offset += n;
    ++done.pieces;
    if (progress_) progress_(offset, total);
  }
  // An empty file sends no request and reports nothing transferred.
  done.transferred = total > 0;
  done.bytes = total;
  if (report != nullptr) *report = done;
  return true;
}

}  // namespace tessaly::online
