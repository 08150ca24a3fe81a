/*
 * Frame data is the zlib deflation of a MessagePack encoding. Decoding inflates within
 * limits.maxInflated before parsing with limits.msg, so an oversized stream fails at inflation
 * before any document is built.
 */
#include "online/document.h"

namespace tessaly::online {

std::vector<uint8_t> EncodeDocument(const MsgValue& doc) { return Deflate(EncodeMsg(doc)); }

bool DecodeDocument(std::span<const uint8_t> frameData, const DocumentLimits& limits,
                    MsgValue* doc, std::string* error) {
  std::vector<uint8_t> plain;
  if (!Inflate(frameData, limits.maxInflated, &plain, error)) return false;
  return DecodeMsg(plain, limits.msg, doc, error);
}

}  // namespace tessaly::online
