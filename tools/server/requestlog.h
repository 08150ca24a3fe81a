#pragma once
// One line per request on stderr:
//   2025-03-01T09:30:00.123Z 127.0.0.1:51234 login vxqzhang ok 84ms
// time (UTC), peer, what was asked and how it ended, time taken. Lines are
// written whole (one write each, under a lock), so lines of connections
// running on different threads never interleave. Passwords never reach it.
#include <chrono>
#include <string_view>

namespace tessaly::server {

void LogLine(std::string_view peer, std::string_view what, std::chrono::steady_clock::duration took);
// A line about the server itself (start, stop, a refused connection).
void LogEvent(std::string_view what);

}  // namespace tessaly::server
