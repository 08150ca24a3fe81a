#pragma once
// A frame's data: a zlib stream of one MessagePack document. These two
// functions are the only way either side turns documents into frame data
// and back; the remote call and the file operations build on them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "online/msgvalue.h"
#include "online/zlibcodec.h"

namespace tessaly::online {

struct DocumentLimits {
  size_t maxInflated = kDefaultInflateLimit;
  MsgLimits msg;
};

// zlib(msgpack(doc)). The result may still exceed the frame limit; the
// frame encoder refuses it then.
std::vector<uint8_t> EncodeDocument(const MsgValue& doc);

// Inflates (bounded) and decodes (bounded) frame data. False with a message
// for a damaged stream, an oversized inflation or a malformed document.
bool DecodeDocument(std::span<const uint8_t> frameData, const DocumentLimits& limits,
                    MsgValue* doc, std::string* error);

}  // namespace tessaly::online
