#include "online/zlibcodec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace tessaly::online {

std::vector<uint8_t> Deflate(std::span<const uint8_t> data) {
  z_stream zs{};
  deflateInit(&zs, Z_DEFAULT_COMPRESSION);
  std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())));
  // deflateBound leaves room for the whole stream; the loop only splits
  // input and output into pieces zlib's 32-bit counters can take.
  size_t inPos = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    const size_t inPiece = std::min<size_t>(data.size() - inPos, UINT_MAX);
    zs.next_in = const_cast<Bytef*>(data.data() + inPos);
    zs.avail_in = static_cast<uInt>(inPiece);
    zs.next_out = out.data() + zs.total_out;
    zs.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - zs.total_out, UINT_MAX));
    const bool last = inPos + inPiece == data.size();
    rc = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
    inPos += inPiece - zs.avail_in;
    if (rc == Z_STREAM_ERROR) break;
    if (zs.avail_out == 0 && zs.total_out == out.size()) out.resize(out.size() * 2 + 64);
  }
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

bool Inflate(std::span<const uint8_t> stream, size_t limit, std::vector<uint8_t>* out,
             std::string* error) {
  out->clear();
  if (stream.size() > UINT_MAX) {
    *error = "压缩数据过大!";
    return false;
  }
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    *error = "数据解压失败!";
    return false;
  }
  zs.next_in = const_cast<Bytef*>(stream.data());
  zs.avail_in = static_cast<uInt>(stream.size());
  // The output grows in steps as it is really produced; its first guess is
  // a few times the input, never more than the limit.
  size_t capacity = std::min(limit, std::max<size_t>(stream.size() * 4, 4096));
  out->reserve(capacity);
  out->resize(capacity);
  int rc = Z_OK;
  for (;;) {
    zs.next_out = out->data() + zs.total_out;
    zs.avail_out = static_cast<uInt>(std::min<size_t>(out->size() - zs.total_out, UINT_MAX));
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    if (zs.avail_out != 0) {
      // Room was left yet the stream did not end: its input ran out.
      rc = Z_DATA_ERROR;
      break;
    }
    if (zs.total_out < out->size()) continue;
    if (out->size() < limit) {
      // reserve first: resize alone may round the allocation past the limit.
      const size_t grown = std::min(limit, std::max<size_t>(out->size() * 2, 4096));
      out->reserve(grown);
      out->resize(grown);
      continue;
    }
    // Full at the limit: the stream may still end without another byte of
    // output (its trailer); a single byte more means it is too large.
    uint8_t probe;
    zs.next_out = &probe;
    zs.avail_out = 1;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_STREAM_END && zs.avail_out == 1) break;
    if (zs.avail_out == 0) {
      inflateEnd(&zs);
      out->clear();
      *error = "解压后的数据超过上限[" + std::to_string(limit) + "]!";
      return false;
    }
    rc = Z_DATA_ERROR;
    break;
  }
  const bool trailing = zs.avail_in != 0;
  const size_t produced = zs.total_out;
  inflateEnd(&zs);
  if (rc != Z_STREAM_END || trailing) {
    out->clear();
    *error = "数据解压失败!";
    return false;
  }
  out->resize(produced);
  return true;
}

}  // namespace tessaly::online
