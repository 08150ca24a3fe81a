/*
 * Wraps one FrameSocket: each call encodes a request document, exchanges it and applies the
 * remote-call rules to the answer, copying every error text into error_.
 */
#include "online/remoteclient.h"

#include "online/remotecall.h"

namespace tessaly::online {

bool RemoteClient::connect() {
  if (socket_.open()) return true;
  error_ = socket_.error();
  return false;
}

bool RemoteClient::call(int64_t index, const std::string& argument, bool* result, MsgValue* data) {
  MsgValue answerDoc;
  if (!socket_.exchange(RemoteRequestDocument(RemoteRequest{index, argument}), &answerDoc)) {
    error_ = socket_.error();
    return false;
  }
  RemoteAnswer answer;
  if (!ParseRemoteAnswer(answerDoc, &answer, &error_)) {
    // Whatever the peer meant, its next answer cannot be trusted either.
    socket_.close();
    return false;
  }
  // TakeRemoteOutput writes the answer's msg straight into error_ when it is an error; the socket
  // stays open because the answer itself was well formed.
  return TakeRemoteOutput(std::move(answer), result, data, &error_);
}

std::string DataText(const MsgValue& data) {
  const std::string* text = data.asText();
  return text != nullptr ? *text : std::string();
}

}  // namespace tessaly::online
