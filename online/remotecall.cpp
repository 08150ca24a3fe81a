/*
 * Builds and reads the two documents of the remote call on MsgValue, and turns a parsed answer
 * into the caller's outcome.
 */
#include "online/remotecall.h"

namespace tessaly::online {

namespace {
constexpr char kBadRequestText[] = "无法识别的请求!";
constexpr char kBadAnswerText[] = "无法识别的应答!";
}  // namespace

MsgValue RemoteRequestDocument(const RemoteRequest& request) {
  return MsgValue::map().set("cmd", MsgValue::map()
                                        .set("index", MsgValue::integer(request.index))
                                        .set("data", MsgValue::text(request.data)));
}

bool ParseRemoteRequest(const MsgValue& doc, RemoteRequest* request, std::string* error) {
  const MsgValue* cmd = doc.find("cmd");
  const MsgValue* index = cmd ? cmd->find("index") : nullptr;
  const MsgValue* data = cmd ? cmd->find("data") : nullptr;
  // A missing or non-map "cmd" makes both lookups null; an index is accepted only as an integer
  // that fits int64_t, so a UInt above its maximum is refused.
  if (!index || !index->asInt64() || !data || !data->asText()) {
    *error = kBadRequestText;
    return false;
  }
  request->index = *index->asInt64();
  request->data = *data->asText();
  return true;
}

MsgValue RemoteAnswerDocument(const RemoteAnswer& answer) {
  return MsgValue::map().set("__result", MsgValue::map()
                                             .set("result", MsgValue::boolean(answer.result))
                                             .set("msg", MsgValue::text(answer.msg))
                                             .set("data", answer.data));
}

bool ParseRemoteAnswer(const MsgValue& doc, RemoteAnswer* answer, std::string* error) {
  const MsgValue* res = doc.find("__result");
  const MsgValue* result = res ? res->find("result") : nullptr;
  if (!result || !result->asBool()) {
    *error = kBadAnswerText;
    return false;
  }
  const MsgValue* msg = res->find("msg");
  // "msg" may be absent or nil, both read as empty text; any other non-text type makes the answer
  // malformed.
  if (msg && !msg->isNil() && !msg->asText()) {
    *error = kBadAnswerText;
    return false;
  }
  const MsgValue* data = res->find("data");
  answer->result = *result->asBool();
  answer->msg = msg && msg->asText() ? *msg->asText() : std::string();
  // "data" is copied as it is, of any type; when absent it becomes nil.
  answer->data = data ? *data : MsgValue();
  return true;
}

bool TakeRemoteOutput(RemoteAnswer answer, bool* result, MsgValue* data, std::string* error) {
  // Only result false together with a message is an error. Example: result false with msg ""
  // returns true with *result false; result true with a msg returns true and the msg is dropped.
  if (!answer.result && !answer.msg.empty()) {
    *error = std::move(answer.msg);
    return false;
  }
  *result = answer.result;
  *data = std::move(answer.data);
  return true;
}

}  // namespace tessaly::online
