/*
 * Session serves one connection in a loop. readHeader reads a fixed-size header. readData grows
 * the buffer chunk by chunk, reserving bytes from the shared frame budget. onFrame checks and
 * decodes the frame, then returns the reservation. dispatch handles file requests at once through
 * FileChannel and hands account calls to AccountService, whose completions are posted back to the
 * socket's executor. answer encodes, logs and writes the reply, then reads the next header. The
 * idle timer is re-armed before each read and write. close() ends everything once, and closed_
 * stops any later step.
 */
#include "session.h"

#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <algorithm>
#include <utility>

#include "online/document.h"
#include "online/fileops.h"
#include "online/remotecall.h"
#include "requestlog.h"

namespace tessaly::server {
namespace {

using online::MsgValue;

// The first read of a frame's data; later reads double what has arrived.
constexpr std::size_t kFirstChunk = 64 * 1024;

// A request never needs more than an upload piece and its envelope once
// inflated.
online::DocumentLimits RequestLimits() {
  online::DocumentLimits limits;
  // Room for one upload piece plus 64 KiB of envelope once inflated.
  limits.maxInflated = online::kFilePieceMax + 64 * 1024;
  limits.msg.maxDepth = 8;
  limits.msg.maxValues = 256;
  return limits;
}

MsgValue ErrorAnswer(const std::string& msg) {
  online::RemoteAnswer a;
  a.result = false;
  a.msg = msg;
  return online::RemoteAnswerDocument(a);
}

const char* OpName(online::FileOp op) {
  switch (op) {
    case online::FileOp::Download:
      return "download";
    case online::FileOp::Upload:
      return "upload";
    case online::FileOp::Info:
      return "info";
  }
  // Reached only for a value outside the enumerators.
  return "file";
}

}  // namespace

Session::Session(asio::ip::tcp::socket socket, SessionContext& context)
    : socket_(std::move(socket)), timer_(socket_.get_executor()), context_(context), files_(*context.files) {
  std::error_code ec;
  const auto remote = socket_.remote_endpoint(ec);
  // "?" when remote_endpoint fails, for example when the peer has already gone.
  peer_ = ec ? std::string("?") : remote.address().to_string() + ":" + std::to_string(remote.port());
  // Compared against maxConnections by Server::accept.
  ++context_.connections;
}

Session::~Session() {
  // Safe even after close(), because releaseFrameBytes zeroes reserved_ and a second call
  // subtracts 0.
  releaseFrameBytes();
  --context_.connections;
}

void Session::releaseFrameBytes() {
  context_.frameBytes -= reserved_;
  reserved_ = 0;
}

void Session::start() {
  std::error_code ec;
  // Small answers go out without delay; a failure to set the option is ignored.
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
  readHeader();
}

void Session::close() {
  // close() can be reached from the timer, read and write handlers; only the first call acts.
  if (closed_) return;
  closed_ = true;
  std::error_code ec;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  socket_.close(ec);
  timer_.cancel();
  files_.reset();
  releaseFrameBytes();
}

void Session::armTimer() {
  timer_.expires_after(context_.idleTimeout);
  // A weak pointer keeps a pending timer from holding the Session alive. cancel() completes the
  // wait with an error, which returns at once.
  timer_.async_wait([weak = weak_from_this()](const std::error_code& ec) {
    if (ec) return;
    if (auto self = weak.lock()) {
      LogLine(self->peer_, "idle, closed", std::chrono::steady_clock::duration::zero());
      self->close();
    }
  });
}

void Session::readHeader() {
  if (closed_) return;
  armTimer();
  // Reads exactly the fixed header size before anything is judged.
  asio::async_read(socket_, asio::buffer(headerBytes_),
                   [self = shared_from_this()](const std::error_code& ec, std::size_t) {
                     if (ec) return self->close();
                     // Timing starts at the header, so the logged duration covers the data read
                     // and the handling.
                     self->began_ = std::chrono::steady_clock::now();
                     std::string error;
                     if (!online::ParseFrameHeader(self->headerBytes_, &self->header_, &error)) {
                       LogLine(self->peer_, "bad frame: " + error + ", closed",
                               std::chrono::steady_clock::now() - self->began_);
                       return self->close();
                     }
                     self->data_.clear();
                     self->readData();
                   });
}

void Session::readData() {
  if (closed_) return;
  const std::size_t have = data_.size();
  // A declared length of 0 goes straight to onFrame.
  if (have == header_.length) return onFrame();
  // The buffer doubles with what has arrived, capped at the declared length. For example, with a
  // length of 1,000,000 the sizes run 65536, 131072, 262144, 524288, then 1,000,000.
  const std::size_t next = std::min<std::size_t>(header_.length, std::max(kFirstChunk, have * 2));
  if (next > reserved_) {
    const std::size_t growth = next - reserved_;
    // The bytes are reserved first and then compared, so two connections cannot both pass on the
    // same stale total. A failed reservation is taken back.
    if (context_.frameBytes.fetch_add(growth) + growth > context_.frameBudget) {
      context_.frameBytes -= growth;
      LogLine(peer_, "frame memory of the server exhausted, closed", std::chrono::steady_clock::now() - began_);
      return close();
    }
    reserved_ += growth;
  }
  // Only the new tail [have, next) is read into; the bytes before it are kept.
  data_.resize(next);
  // Re-armed for each chunk, so the idle limit applies to each read rather than to the whole
  // frame.
  armTimer();
  asio::async_read(socket_, asio::buffer(data_.data() + have, next - have),
                   [self = shared_from_this()](const std::error_code& ec, std::size_t) {
                     if (ec) return self->close();
                     self->readData();
                   });
}

void Session::onFrame() {
  // No idle limit applies while the request is handled; answer() re-arms the timer.
  timer_.cancel();
  std::string error;
  if (!online::CheckFrameData(header_, data_, &error)) {
    LogLine(peer_, "bad frame: " + error + ", closed", std::chrono::steady_clock::now() - began_);
    return close();
  }
  MsgValue doc;
  const bool decoded = online::DecodeDocument(data_, RequestLimits(), &doc, &error);
  // A large upload frame is not kept while the connection waits for its
  // next request.
  if (data_.capacity() > kFirstChunk) std::vector<uint8_t>().swap(data_);
  // Released once decoding is done, so a connection waiting on an account call holds no budget.
  releaseFrameBytes();
  // Content that does not decode gets an error answer, and the connection goes on.
  if (!decoded) return answer(ErrorAnswer("无法识别的请求：" + error), "malformed: " + error);
  dispatch(doc);
}

void Session::dispatch(const MsgValue& doc) {
  std::string error;
  if (online::IsFileRequest(doc)) {
    online::FileRequest request;
    if (!online::ParseFileRequest(doc, &request, &error))
      return answer(ErrorAnswer(error), "file malformed: " + error);
    // sname_ is empty until a login succeeds on this connection.
    const online::FileAnswer result = files_.handle(request, sname_);
    std::string what = std::string(OpName(request.op)) + " " + request.fileName;
    // Info requests have no offset to log.
    if (request.op != online::FileOp::Info) what += " @" + std::to_string(request.start);
    if (request.eof) what += " eof";
    what += result.result ? " ok" : " refused: " + result.msg;
    if (!files_.note().empty()) what += " (" + files_.note() + ")";
    return answer(online::FileAnswerDocument(request.op, result), what);
  }
  online::RemoteRequest request;
  if (!online::ParseRemoteRequest(doc, &request, &error)) return answer(ErrorAnswer(error), "malformed: " + error);
  // The completion may run off this connection's strand. It is posted back to the socket's
  // executor before it touches any Session state.
  context_.accounts->call(request, [self = shared_from_this()](CallOutcome outcome) {
    asio::post(self->socket_.get_executor(), [self, outcome = std::move(outcome)]() mutable {
      // A connection closed while the call ran gets no answer.
      if (self->closed_) return;
      // An empty sname leaves the current account unchanged.
      if (!outcome.sname.empty() && outcome.sname != self->sname_) {
        // Another account on the same connection: its transfers end here.
        self->files_.reset();
        self->sname_ = outcome.sname;
      }
      self->answer(online::RemoteAnswerDocument(outcome.answer), outcome.note);
    });
  });
}

void Session::answer(const MsgValue& doc, const std::string& what) {
  if (closed_) return;
  std::string error;
  if (!online::EncodeFrame(online::EncodeDocument(doc), &out_, &error)) {
    // Only a download piece could grow this large, and pieces are bounded
    // far below the frame limit; answer something the client can read.
    online::EncodeFrame(online::EncodeDocument(ErrorAnswer(error)), &out_, &error);
  }
  LogLine(peer_, what, std::chrono::steady_clock::now() - began_);
  armTimer();
  // out_ must live until the write completes. The next header is read only after the write
  // succeeds.
  asio::async_write(socket_, asio::buffer(out_), [self = shared_from_this()](const std::error_code& ec, std::size_t) {
    if (ec) return self->close();
    // Large answer buffers are freed while the connection waits for its next request.
    if (self->out_.capacity() > kFirstChunk) std::vector<uint8_t>().swap(self->out_);
    self->readHeader();
  });
}

}  // namespace tessaly::server
