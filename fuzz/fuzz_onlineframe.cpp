// Bytes from the network as tessaly-server and the client take them: a
// stream of frames cut at arbitrary points, each frame inflated, decoded
// and read as a request and as an answer. Nothing may crash, a decoded
// document must encode and decode back to itself, and no frame handed on
// may exceed the frame limit.
//
// The first byte chooses the stage the rest goes to, so that the fuzzer
// also reaches the MessagePack decoder and the text parsers directly
// instead of through zlib.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "online/accounttext.h"
#include "online/document.h"
#include "online/fileops.h"
#include "online/frame.h"
#include "online/remotecall.h"
#include "online/scramble.h"

using namespace tessaly::online;

namespace {

// Small limits so that the fuzzer meets them often.
DocumentLimits Limits() {
  DocumentLimits l;
  l.maxInflated = 1 << 20;
  l.msg.maxDepth = 32;
  l.msg.maxValues = 4096;
  return l;
}

void ReadTexts(std::string_view text) {
  std::string error;
  LoginText login;
  if (ParseLoginText(text, &login, &error)) {
    // Read from both ends, the fields put together again give the text.
    if (kEditionCode + login.name + "," + login.password + "," + login.mac + "," +
            login.versionDate !=
        text)
      std::abort();
  }
  AddAccountText add;
  ParseAddAccountText(text, &add, &error);
  ChangePasswordText change;
  ParseChangePasswordText(text, &change, &error);
  UpdateCheckText update;
  ParseUpdateCheckText(text, &update, &error);
  ParseLoginFailure(text);
  std::string back;
  UnscramblePassword(text, &back);
  if (text.find('\0') == std::string_view::npos) {
    if (!UnscramblePassword(ScramblePassword(text), &back) || back != text) std::abort();
  }
}

void ReadDocument(const MsgValue& doc) {
  std::string error;
  MsgValue again;
  if (!DecodeMsg(EncodeMsg(doc), Limits().msg, &again, &error) || !(again == doc)) std::abort();
  if (IsFileRequest(doc)) {
    FileRequest r;
    if (ParseFileRequest(doc, &r, &error) && r.data.size() > kFilePieceMax) std::abort();
  } else {
    RemoteRequest r;
    if (ParseRemoteRequest(doc, &r, &error)) ReadTexts(r.data);
  }
  RemoteAnswer a;
  if (ParseRemoteAnswer(doc, &a, &error)) {
    bool result;
    MsgValue data;
    TakeRemoteOutput(a, &result, &data, &error);
    std::string sname;
    ReadLoginSname(a.data, &sname, &error);
  }
  for (FileOp op : {FileOp::Info, FileOp::Download, FileOp::Upload}) {
    FileAnswer f;
    if (ParseFileAnswer(op, doc, &f, &error) && (f.infoSize < 0 || f.fileSize < 0)) std::abort();
  }
}

void ReadStream(std::span<const uint8_t> in, size_t cut) {
  FrameDecoder decoder;
  while (!in.empty()) {
    std::span<const uint8_t> piece = in.first(std::min(cut, in.size()));
    in = in.subspan(piece.size());
    while (!piece.empty()) {
      size_t used = 0;
      const auto st = decoder.feed(piece, &used);
      if (used > piece.size()) std::abort();
      piece = piece.subspan(used);
      if (st == FrameDecoder::Status::Error) return;
      if (st == FrameDecoder::Status::Frame) {
        const std::vector<uint8_t> data = decoder.takeData();
        if (data.size() > kMaxFrameData) std::abort();
        MsgValue doc;
        std::string error;
        if (DecodeDocument(data, Limits(), &doc, &error)) ReadDocument(doc);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::span<const uint8_t> rest(data + 1, size - 1);
  switch (mode % 4) {
    case 0:
      ReadStream(rest, 1 + (mode >> 2));
      break;
    case 1: {
      MsgValue doc;
      std::string error;
      if (DecodeMsg(rest, Limits().msg, &doc, &error)) ReadDocument(doc);
      break;
    }
    case 2: {
      MsgValue doc;
      std::string error;
      if (DecodeDocument(rest, Limits(), &doc, &error)) ReadDocument(doc);
      break;
    }
    default:
      ReadTexts(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
      break;
  }
  return 0;
}
