#pragma once
// The remote call of the account service: one request document, one answer
// document, each carried as frame data (document.h).
//
//   request  {"cmd": {"index": <integer>, "data": <text>}}
//   answer   {"__result": {"result": <bool>, "msg": <text>, "data": <any>}}
//
// The client encodes requests and reads answers; the server does the
// reverse. The caller's rule (TakeRemoteOutput): an answer with result
// false and a non-empty msg is an error whose text is msg; otherwise the
// call returns result and its output is data.
#include <cstdint>
#include <string>

#include "online/msgvalue.h"

namespace tessaly::online {

struct RemoteRequest {
  int64_t index = 0;
  std::string data;
};

struct RemoteAnswer {
  bool result = false;
  std::string msg;
  MsgValue data;  // nil when the answer carries none
};

MsgValue RemoteRequestDocument(const RemoteRequest& request);
// Server side. False with a message when the document is not a remote-call
// request ("cmd" not a map, "index" not an integer, "data" not text).
bool ParseRemoteRequest(const MsgValue& doc, RemoteRequest* request, std::string* error);

MsgValue RemoteAnswerDocument(const RemoteAnswer& answer);
// Client side. "msg" and "data" may be missing (empty text, nil); a missing
// or non-boolean "result" is malformed.
bool ParseRemoteAnswer(const MsgValue& doc, RemoteAnswer* answer, std::string* error);

// Applies the caller's rule. False with *error = msg when result is false and
// msg is not empty; otherwise true with *result and *data filled.
bool TakeRemoteOutput(RemoteAnswer answer, bool* result, MsgValue* data, std::string* error);

}  // namespace tessaly::online
