#pragma once
// The account service's remote call from the client's side: command index
// and argument text out, "__result" back.
//
// A call connects first when the connection is not open. When the answer's
// "result" is false and its "msg" is not empty, the call fails with "msg"
// as its error text, just as it fails with a socket or frame error;
// otherwise it returns "result" and the answer's "data".
#include <cstdint>
#include <string>

#include "online/endpoint.h"
#include "online/framesocket.h"
#include "online/msgvalue.h"

namespace tessaly::online {

class RemoteClient {
 public:
  explicit RemoteClient(Endpoint endpoint) : socket_(std::move(endpoint)) {}

  FrameSocket& socket() { return socket_; }
  // Connects now (the login window does so when it opens).
  bool connect();

  // False with error() when an error was raised; else *result and *data
  // hold the answer's "result" and "data" (nil when it carried none).
  bool call(int64_t index, const std::string& argument, bool* result, MsgValue* data);

  const std::string& error() const { return error_; }

 private:
  FrameSocket socket_;
  std::string error_;
};

// The text of a "data" value ("" when it is not text): what the account
// commands show of a refusal, the update text, the announcement address.
std::string DataText(const MsgValue& data);

}  // namespace tessaly::online
