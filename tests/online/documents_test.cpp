// Remote-call and file-operation documents through the whole path a frame's
// data takes: build, zlib(msgpack), decode, parse on the other side.
#include <gtest/gtest.h>

#include "online/document.h"
#include "online/fileops.h"
#include "online/remotecall.h"

namespace tessaly::online {
namespace {

// Encodes the document and decodes it again with default limits, the way a frame's data travels. A
// failed decode fails the calling test but still returns `back`.
MsgValue OverTheWire(const MsgValue& doc) {
  MsgValue back;
  std::string error;
  EXPECT_TRUE(DecodeDocument(EncodeDocument(doc), DocumentLimits{}, &back, &error)) << error;
  return back;
}

TEST(RemoteCall, RequestAndAnswerRoundTrip) {
  const MsgValue doc = OverTheWire(RemoteRequestDocument({3, "vxqzhang,pw,00-11,20170112"}));
  // The exact shape the account service expects.
  ASSERT_NE(doc.find("cmd"), nullptr);
  // The request document's top level holds the single key "cmd", with index and data nested inside
  // it.
  EXPECT_EQ(doc.asMap()->size(), 1u);
  EXPECT_EQ(doc.find("cmd")->find("index")->asInt64(), 3);
  RemoteRequest req;
  std::string error;
  ASSERT_TRUE(ParseRemoteRequest(doc, &req, &error));
  EXPECT_EQ(req.index, 3);
  EXPECT_EQ(req.data, "vxqzhang,pw,00-11,20170112");

  RemoteAnswer ans;
  ASSERT_TRUE(ParseRemoteAnswer(
      OverTheWire(RemoteAnswerDocument({true, "", MsgValue::map().set("sname", MsgValue::text("vxqa"))})),
      &ans, &error));
  EXPECT_TRUE(ans.result);
  EXPECT_EQ(*ans.data.find("sname")->asText(), "vxqa");
}

// Per the rows, TakeRemoteOutput fails only when result is false and msg is non-empty, and then it
// passes msg on as the error. Otherwise it succeeds, copies result and data, and ignores msg, even
// when result is true.
TEST(RemoteCall, CallerRule) {
  struct Row {
    int line;
    RemoteAnswer answer;
    bool raised;
    std::string error;
    bool result;
  };
  const Row rows[] = {
      {__LINE__, {true, "", MsgValue::text("ok")}, false, "", true},
      {__LINE__, {true, "ignored", MsgValue::text("ok")}, false, "", true},
      {__LINE__, {false, "", MsgValue::text("errPass,密码错误")}, false, "", false},
      {__LINE__, {false, "帐号不存在", MsgValue()}, true, "帐号不存在", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    // Starts from the opposite of the expected result, so a call that never writes it fails the
    // check.
    bool result = !r.result;
    MsgValue data;
    std::string error;
    EXPECT_EQ(TakeRemoteOutput(r.answer, &result, &data, &error), !r.raised);
    if (r.raised) {
      EXPECT_EQ(error, r.error);
    } else {
      EXPECT_EQ(result, r.result);
      EXPECT_EQ(data, r.answer.data);
    }
  }
}

// The refused cases are: a non-map document, a non-map "cmd", a text index and an integer data
// field. All of them give the same error text.
TEST(RemoteCall, MalformedDocumentsRefused) {
  const MsgValue bad[] = {
      MsgValue::text("x"),
      MsgValue::map().set("cmd", MsgValue::integer(1)),
      MsgValue::map().set("cmd", MsgValue::map().set("index", MsgValue::text("3")).set("data", MsgValue::text(""))),
      MsgValue::map().set("cmd", MsgValue::map().set("index", MsgValue::integer(3)).set("data", MsgValue::integer(1))),
  };
  for (const MsgValue& d : bad) {
    RemoteRequest req;
    std::string error;
    EXPECT_FALSE(ParseRemoteRequest(d, &req, &error));
    EXPECT_EQ(error, "无法识别的请求!");
  }
  RemoteAnswer ans;
  std::string error;
  // A "__result" map needs a boolean "result". An empty map and the integer 1 are both refused.
  EXPECT_FALSE(ParseRemoteAnswer(MsgValue::map().set("__result", MsgValue::map()), &ans, &error));
  EXPECT_FALSE(ParseRemoteAnswer(
      MsgValue::map().set("__result", MsgValue::map().set("result", MsgValue::integer(1))), &ans,
      &error));
  // Missing msg and data read as empty text and nil.
  ASSERT_TRUE(ParseRemoteAnswer(
      MsgValue::map().set("__result", MsgValue::map().set("result", MsgValue::boolean(false))), &ans,
      &error));
  EXPECT_EQ(ans.msg, "");
  EXPECT_TRUE(ans.data.isNil());
}

// Three requests, each filling a different set of fields. The round trip must return every field,
// defaults included.
TEST(FileOps, RequestsRoundTrip) {
  FileRequest up;
  up.op = FileOp::Upload;
  up.fileName = RemoteJournalPath("vxq张 三");
  up.start = 1048576;
  up.data = {1, 2, 3};
  up.eof = true;
  FileRequest info;
  info.op = FileOp::Info;
  info.checksum = true;
  info.fileName = kRemoteFeeTablePath;
  FileRequest down;
  down.op = FileOp::Download;
  down.fileName = "data/sxf.db";
  down.start = 42;
  for (const FileRequest& r : {up, info, down}) {
    SCOPED_TRACE(static_cast<int>(r.op));
    const MsgValue doc = OverTheWire(FileRequestDocument(r));
    EXPECT_TRUE(IsFileRequest(doc));
    EXPECT_EQ(*doc.find("cmd")->find("namespace")->asText(), "fileaccess");
    // The document's index is the numeric value of the FileOp.
    EXPECT_EQ(doc.find("cmd")->find("index")->asInt64(), static_cast<int>(r.op));
    FileRequest back;
    std::string error;
    ASSERT_TRUE(ParseFileRequest(doc, &back, &error)) << error;
    EXPECT_EQ(back.op, r.op);
    EXPECT_EQ(back.fileName, r.fileName);
    EXPECT_EQ(back.checksum, r.checksum);
    EXPECT_EQ(back.start, r.start);
    EXPECT_EQ(back.data, r.data);
    EXPECT_EQ(back.eof, r.eof);
  }
  // The account name goes into the remote path unchanged.
  EXPECT_EQ(up.fileName, "vxqlog\\vxq张 三\\Log.mt3");
  // "size" sits at the top level of the document and holds the byte count of data, 3 here.
  EXPECT_EQ(OverTheWire(FileRequestDocument(up)).find("size")->asInt64(), 3);
  // A plain remote request has no "fileaccess" namespace, so it is not taken as a file request.
  EXPECT_FALSE(IsFileRequest(RemoteRequestDocument({12, "x"})));
}

TEST(FileOps, BadRequestsRefused) {
  // Builds an upload of n data bytes, then overwrites its declared size, so the length check and
  // the size limit can be hit separately.
  auto upload = [](size_t n, int64_t size) {
    FileRequest r;
    r.op = FileOp::Upload;
    r.fileName = "f";
    r.data.assign(n, 0);
    MsgValue d = FileRequestDocument(r);
    d.set("size", MsgValue::integer(size));
    return d;
  };
  // Changes one field inside "cmd", which is the first entry of the document's map.
  auto withCmd = [](const char* key, MsgValue v) {
    MsgValue d = FileRequestDocument(FileRequest{});
    d.asMap()->at(0).second.set(key, std::move(v));
    return d;
  };
  struct Row {
    int line;
    MsgValue doc;
    const char* error;
  };
  // Unknown index 204, another namespace, a text checksum, an integer fileName and a negative
  // start share one text. Upload data above kFilePieceMax, and a declared size of 11 against 10
  // bytes, each have their own text.
  const Row rows[] = {
      {__LINE__, withCmd("index", MsgValue::integer(204)), "无法识别的文件请求!"},
      {__LINE__, withCmd("namespace", MsgValue::text("other")), "无法识别的文件请求!"},
      {__LINE__, withCmd("checksum", MsgValue::text("yes")), "无法识别的文件请求!"},
      {__LINE__, FileRequestDocument(FileRequest{}).set("fileName", MsgValue::integer(1)),
       "无法识别的文件请求!"},
      {__LINE__, FileRequestDocument(FileRequest{}).set("start", MsgValue::integer(-1)),
       "无法识别的文件请求!"},
      {__LINE__, upload(kFilePieceMax + 1, kFilePieceMax + 1), "上传的数据块过大!"},
      {__LINE__, upload(10, 11), "上传的数据块长度不符!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    FileRequest back;
    std::string error;
    EXPECT_FALSE(ParseFileRequest(r.doc, &back, &error));
    EXPECT_EQ(error, r.error);
  }
  FileRequest back;
  std::string error;
  // Exactly kFilePieceMax bytes is accepted, so the piece limit is inclusive.
  EXPECT_TRUE(ParseFileRequest(upload(kFilePieceMax, kFilePieceMax), &back, &error)) << error;
}

TEST(FileOps, AnswersRoundTrip) {
  FileAnswer info;
  // 5000000000 is above the 32-bit range, so the info size must keep all 64 bits through msgpack.
  info.infoSize = 5000000000;
  info.infoChecksum = 0xFFFFFFF0u;
  FileAnswer piece;
  piece.data = {9, 8, 7};
  piece.fileSize = 3;
  // A refusal still parses successfully; the refusal shows only in result and msg.
  FileAnswer refused;
  refused.result = false;
  refused.msg = "远程文件不存在";
  std::string error;
  FileAnswer back;
  ASSERT_TRUE(ParseFileAnswer(FileOp::Info, OverTheWire(FileAnswerDocument(FileOp::Info, info)),
                              &back, &error));
  EXPECT_EQ(back.infoSize, 5000000000);
  EXPECT_EQ(back.infoChecksum, 0xFFFFFFF0u);
  ASSERT_TRUE(ParseFileAnswer(FileOp::Download,
                              OverTheWire(FileAnswerDocument(FileOp::Download, piece)), &back,
                              &error));
  EXPECT_EQ(back.data, piece.data);
  EXPECT_EQ(back.fileSize, 3);
  ASSERT_TRUE(ParseFileAnswer(FileOp::Upload,
                              OverTheWire(FileAnswerDocument(FileOp::Upload, refused)), &back,
                              &error));
  EXPECT_FALSE(back.result);
  EXPECT_EQ(back.msg, "远程文件不存在");

  // A peer sending the checksum as a signed 32-bit number compares equal.
  MsgValue signedSum = FileAnswerDocument(FileOp::Info, info);
  // The info fields sit in the answer map's second entry. -16 as a signed 32-bit number has the
  // bits 0xFFFFFFF0, so it reads back as that unsigned checksum.
  signedSum.asMap()->at(1).second.set("checksum", MsgValue::integer(-16));
  ASSERT_TRUE(ParseFileAnswer(FileOp::Info, signedSum, &back, &error));
  EXPECT_EQ(back.infoChecksum, 0xFFFFFFF0u);

  MsgValue negative = FileAnswerDocument(FileOp::Download, piece);
  negative.set("fileSize", MsgValue::integer(-1));
  EXPECT_FALSE(ParseFileAnswer(FileOp::Download, negative, &back, &error));
  // An answer parsed for an op other than the one it was built for is refused, here with the
  // common answer error text.
  EXPECT_FALSE(ParseFileAnswer(FileOp::Info, FileAnswerDocument(FileOp::Download, piece), &back,
                               &error));
  EXPECT_EQ(error, "无法识别的文件应答!");
}

TEST(Documents, DecodeErrorsReachTheCaller) {
  DocumentLimits tight;
  // Caps the inflated size at 64 bytes. The 100-character text exceeds it, and the error quotes
  // the limit.
  tight.maxInflated = 64;
  MsgValue doc;
  std::string error;
  EXPECT_FALSE(DecodeDocument(EncodeDocument(MsgValue::text(std::string(100, 'a'))), tight, &doc,
                              &error));
  EXPECT_EQ(error, "解压后的数据超过上限[64]!");
  const std::vector<uint8_t> junk = {1, 2, 3};
  // Three bytes that are no zlib stream fail at decompression, before any limit applies.
  EXPECT_FALSE(DecodeDocument(junk, DocumentLimits{}, &doc, &error));
  EXPECT_EQ(error, "数据解压失败!");
}

}  // namespace
}  // namespace tessaly::online
