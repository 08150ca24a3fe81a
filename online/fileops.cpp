/*
 * Turns file requests and answers into message documents and back. The client builds requests with
 * FileRequestDocument and reads answers with ParseFileAnswer; the server reads requests with
 * ParseFileRequest and writes answers with FileAnswerDocument. Writers emit only the keys an
 * operation uses. Through the Optional helpers, readers treat an absent or nil member as 0, false
 * or empty, and reject only a member of the wrong type.
 */
#include "online/fileops.h"

namespace tessaly::online {

namespace {
constexpr char kBadRequestText[] = "无法识别的文件请求!";
constexpr char kBadAnswerText[] = "无法识别的文件应答!";

bool Fail(std::string* error, const char* text) {
  *error = text;
  return false;
}

// An optional integer member: absent reads as 0; present but not an
// integer fails.
bool OptionalInt(const MsgValue& doc, const char* key, int64_t* out) {
  const MsgValue* v = doc.find(key);
  if (!v || v->isNil()) {
    *out = 0;
    return true;
  }
  if (!v->asInt64()) return false;
  *out = *v->asInt64();
  return true;
}

bool OptionalBool(const MsgValue* v, bool* out) {
  if (!v || v->isNil()) {
    *out = false;
    return true;
  }
  if (!v->asBool()) return false;
  *out = *v->asBool();
  return true;
}

// Bytes may arrive as binary or, from a lenient peer, as text.
bool OptionalBytes(const MsgValue* v, std::vector<uint8_t>* out) {
  // Cleared first, so an absent member leaves an empty vector rather than an earlier piece.
  out->clear();
  if (!v || v->isNil()) return true;
  if (const auto* b = v->asBytes()) {
    *out = *b;
    return true;
  }
  if (const auto* t = v->asText()) {
    out->assign(t->begin(), t->end());
    return true;
  }
  return false;
}
}  // namespace

// Backslashes separate the parts: "abc" gives vxqlog\abc\Log.mt3.
std::string RemoteJournalPath(const std::string& sname) { return "vxqlog\\" + sname + "\\Log.mt3"; }

MsgValue FileRequestDocument(const FileRequest& r) {
  MsgValue cmd = MsgValue::map()
                     .set("namespace", MsgValue::text(kFileNamespace))
                     .set("index", MsgValue::integer(static_cast<int>(r.op)));
  // Info carries "checksum" inside "cmd" and no "start"; the other two operations carry "start"
  // and no checksum.
  if (r.op == FileOp::Info) cmd.set("checksum", MsgValue::boolean(r.checksum));
  MsgValue doc = MsgValue::map()
                     .set("cmd", std::move(cmd))
                     .set("fileName", MsgValue::text(r.fileName))
                     .set("catalog", MsgValue::text(r.catalog));
  if (r.op != FileOp::Info) doc.set("start", MsgValue::integer(r.start));
  if (r.op == FileOp::Upload) {
    doc.set("data", MsgValue::bytes(r.data));
    doc.set("size", MsgValue::integer(static_cast<int64_t>(r.data.size())));
    // eof is written only when true, since a reader takes a missing eof as false.
    if (r.eof) doc.set("eof", MsgValue::boolean(true));
  }
  return doc;
}

bool IsFileRequest(const MsgValue& doc) {
  const MsgValue* cmd = doc.find("cmd");
  const MsgValue* ns = cmd ? cmd->find("namespace") : nullptr;
  return ns && ns->asText() && *ns->asText() == kFileNamespace;
}

bool ParseFileRequest(const MsgValue& doc, FileRequest* r, std::string* error) {
  if (!IsFileRequest(doc)) return Fail(error, kBadRequestText);
  const MsgValue& cmd = *doc.find("cmd");
  const MsgValue* index = cmd.find("index");
  const auto op = index ? index->asInt64() : std::nullopt;
  // Only the three FileOp values pass, so the cast below always names an enumerator.
  if (!op || (*op != 201 && *op != 202 && *op != 203)) return Fail(error, kBadRequestText);
  r->op = static_cast<FileOp>(*op);
  const MsgValue* name = doc.find("fileName");
  if (!name || !name->asText()) return Fail(error, kBadRequestText);
  r->fileName = *name->asText();
  const MsgValue* catalog = doc.find("catalog");
  // An absent or nil catalog reads as empty; a member of any other non-text type is refused.
  if (catalog && !catalog->isNil() && !catalog->asText()) return Fail(error, kBadRequestText);
  r->catalog = catalog && catalog->asText() ? *catalog->asText() : std::string();
  // checksum, start and eof are read for every operation, including those that ignore them, so one
  // of the wrong type fails any request.
  if (!OptionalBool(cmd.find("checksum"), &r->checksum)) return Fail(error, kBadRequestText);
  if (!OptionalInt(doc, "start", &r->start) || r->start < 0) return Fail(error, kBadRequestText);
  if (!OptionalBool(doc.find("eof"), &r->eof)) return Fail(error, kBadRequestText);
  r->data.clear();
  if (r->op == FileOp::Upload) {
    const MsgValue* data = doc.find("data");
    if (!OptionalBytes(data, &r->data)) return Fail(error, kBadRequestText);
    if (r->data.size() > kFilePieceMax) return Fail(error, "上传的数据块过大!");
    int64_t size = 0;
    // A missing size reads as 0, so a nonempty piece must state its length exactly: a 1000-byte
    // piece needs "size" 1000.
    if (!OptionalInt(doc, "size", &size) || size != static_cast<int64_t>(r->data.size()))
      return Fail(error, "上传的数据块长度不符!");
  }
  return true;
}

MsgValue FileAnswerDocument(FileOp op, const FileAnswer& a) {
  MsgValue doc = MsgValue::map().set(
      "__result",
      MsgValue::map().set("result", MsgValue::boolean(a.result)).set("msg", MsgValue::text(a.msg)));
  // A refusal carries only "__result", and so does an accepted upload, which matches neither
  // branch below.
  if (!a.result) return doc;
  if (op == FileOp::Info) {
    doc.set("info", MsgValue::map()
                        .set("size", MsgValue::integer(a.infoSize))
                        .set("checksum", MsgValue::unsignedInteger(a.infoChecksum)));
  } else if (op == FileOp::Download) {
    doc.set("data", MsgValue::bytes(a.data));
    doc.set("fileSize", MsgValue::integer(a.fileSize));
  }
  return doc;
}

bool ParseFileAnswer(FileOp op, const MsgValue& doc, FileAnswer* a, std::string* error) {
  const MsgValue* res = doc.find("__result");
  const MsgValue* result = res ? res->find("result") : nullptr;
  // A missing "__result", or a result that is not a boolean, is malformed rather than a refusal.
  if (!result || !result->asBool()) return Fail(error, kBadAnswerText);
  const MsgValue* msg = res->find("msg");
  if (msg && !msg->isNil() && !msg->asText()) return Fail(error, kBadAnswerText);
  *a = FileAnswer();
  a->result = *result->asBool();
  a->msg = msg && msg->asText() ? *msg->asText() : std::string();
  // A refusal still counts as a successful parse; the caller decides what result false means.
  if (!a->result) return true;
  if (op == FileOp::Info) {
    const MsgValue* info = doc.find("info");
    if (!info || !info->isMap()) return Fail(error, kBadAnswerText);
    // A missing size reads as 0, which FileChannel::download reports as a missing remote file.
    if (!OptionalInt(*info, "size", &a->infoSize) || a->infoSize < 0)
      return Fail(error, kBadAnswerText);
    // The checksum is compared as 32 bits whichever sign the peer gave it.
    const MsgValue* sum = info->find("checksum");
    if (sum && !sum->isNil()) {
      // Unsigned is tried first. A signed -1 and an unsigned 4294967295 both end as 4294967295. A
      // missing checksum stays 0, which means not computed.
      if (auto u = sum->asUInt64()) a->infoChecksum = static_cast<uint32_t>(*u);
      else if (auto i = sum->asInt64()) a->infoChecksum = static_cast<uint32_t>(*i);
      else return Fail(error, kBadAnswerText);
    }
  } else if (op == FileOp::Download) {
    // A missing data member yields an empty piece, which the downloader refuses as short.
    if (!OptionalBytes(doc.find("data"), &a->data)) return Fail(error, kBadAnswerText);
    if (!OptionalInt(doc, "fileSize", &a->fileSize) || a->fileSize < 0)
      return Fail(error, kBadAnswerText);
  }
  return true;
}

}  // namespace tessaly::online
