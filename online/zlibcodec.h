#pragma once
// zlib streams as the frames carry them: deflate at zlib's default level,
// inflate bounded by an output limit so that a small hostile stream (a
// "zip bomb") cannot make the reader allocate more than the limit. The
// output grows with what has really been inflated, never with what a
// stream claims.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessaly::online {

// Default ceiling for an inflated document: a file piece of 1 MiB plus its
// envelope fits many times over.
inline constexpr size_t kDefaultInflateLimit = 32u << 20;

std::vector<uint8_t> Deflate(std::span<const uint8_t> data);

// Inflates one complete zlib stream. False with a message when the stream
// is damaged or truncated, when bytes follow its end, or as soon as the
// output would pass `limit` (nothing beyond the limit is ever allocated).
bool Inflate(std::span<const uint8_t> stream, size_t limit, std::vector<uint8_t>* out,
             std::string* error);

}  // namespace tessaly::online
