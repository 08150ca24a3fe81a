#include "online/framesocket.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QTcpSocket>

#include <algorithm>
#include <span>

#include "online/document.h"
#include "online/frame.h"

namespace tessaly::online {
namespace {

// The socket's own buffer never holds more than this; the rest waits in
// the system until the frame reader asks for it.
constexpr qint64 kSocketReadBuffer = 1 << 20;

constexpr char kReadTimeoutText[] = "Socket operation timed out";

int Millis(std::chrono::milliseconds ms) {
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(ms.count(), 0, 24LL * 3600 * 1000));
}

}  // namespace

FrameSocket::FrameSocket(Endpoint endpoint) : endpoint_(std::move(endpoint)) {}

FrameSocket::~FrameSocket() { close(); }

bool FrameSocket::fail(std::string error) {
  error_ = std::move(error);
  close();
  return false;
}

void FrameSocket::close() {
  if (!socket_) return;
  socket_->abort();
  socket_.reset();
}

bool FrameSocket::isOpen() {
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return false;
  // A close by the peer is an end of stream nobody has read yet; a wait of
  // no time lets the socket see it without blocking.
  socket_->waitForReadyRead(0);
  if (socket_->state() != QAbstractSocket::ConnectedState || socket_->bytesAvailable() > 0) {
    close();
    return false;
  }
  return true;
}

bool FrameSocket::open() {
  if (isOpen()) return true;
  close();
  socket_ = std::make_unique<QTcpSocket>();
  socket_->setReadBufferSize(kSocketReadBuffer);
  socket_->connectToHost(QString::fromStdString(endpoint_.host), endpoint_.port);
  if (!socket_->waitForConnected(Millis(connectTimeout_))) {
    return fail(socket_->errorString().toStdString());
  }
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  ++serial_;
  return true;
}

bool FrameSocket::send(const std::vector<uint8_t>& frame) {
  if (socket_->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size())) !=
      static_cast<qint64>(frame.size())) {
    return fail(socket_->errorString().toStdString());
  }
  QDeadlineTimer deadline(readTimeout_);
  while (socket_->bytesToWrite() > 0) {
    if (!socket_->waitForBytesWritten(Millis(std::chrono::milliseconds(deadline.remainingTime())))) {
      return fail(socket_->errorString().toStdString());
    }
  }
  return true;
}

bool FrameSocket::receive(std::vector<uint8_t>* data) {
  FrameDecoder decoder;
  QDeadlineTimer deadline(readTimeout_);
  QByteArray chunk;
  for (;;) {
    if (socket_->bytesAvailable() == 0) {
      if (deadline.hasExpired()) return fail(kReadTimeoutText);
      if (!socket_->waitForReadyRead(Millis(std::chrono::milliseconds(deadline.remainingTime())))) {
        // A peer that closed leaves its own text; a wait that ran out
        // leaves the socket's time-out text.
        return fail(socket_->errorString().toStdString());
      }
      continue;
    }
    // Only the bytes of this frame are taken: a reply must be one frame.
    const qint64 want = std::min<qint64>(socket_->bytesAvailable(), static_cast<qint64>(decoder.wanted()));
    chunk.resize(want);
    const qint64 got = socket_->read(chunk.data(), want);
    if (got <= 0) return fail(socket_->errorString().toStdString());
    std::span<const uint8_t> in(reinterpret_cast<const uint8_t*>(chunk.constData()), static_cast<size_t>(got));
    while (!in.empty()) {
      size_t used = 0;
      const FrameDecoder::Status status = decoder.feed(in, &used);
      in = in.subspan(used);
      if (status == FrameDecoder::Status::Error) return fail(decoder.error());
      // Bytes past this frame stay in the socket; the next isOpen() finds
      // them and drops the connection as out of step.
      if (status == FrameDecoder::Status::Frame) {
        *data = decoder.takeData();
        return true;
      }
    }
  }
}

bool FrameSocket::exchange(const MsgValue& request, MsgValue* answer) {
  std::vector<uint8_t> frame;
  // A document above the frame limit is refused before the connection is
  // touched; it stays as it was.
  if (!EncodeFrame(EncodeDocument(request), &frame, &error_)) return false;
  if (!open()) return false;
  std::vector<uint8_t> data;
  if (!send(frame) || !receive(&data)) return false;
  std::string error;
  if (!DecodeDocument(data, DocumentLimits{}, answer, &error)) return fail(error);
  return true;
}

}  // namespace tessaly::online
