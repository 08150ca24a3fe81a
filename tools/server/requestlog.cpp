/*
 * Formats request lines and server events behind a UTC timestamp with milliseconds, and writes
 * each one to stderr. LogLine and LogEvent build the text. Write then masks control bytes, appends
 * the newline, and writes the whole line under one process-wide mutex.
 */
#include "requestlog.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace tessaly::server {
namespace {

std::mutex gLogMutex;

std::string Stamp() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Seconds and milliseconds come from a single clock reading. For example, 5123 ms gives second 5
  // and ".123".
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

void Write(std::string line) {
  // A control character a client put into a name or a path would forge or
  // garble log lines.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  line += '\n';
  // The lock covers the whole write loop, so a line written in pieces is never split by another
  // thread's line.
  std::lock_guard lock(gLogMutex);
  const char* p = line.data();
  std::size_t n = line.size();
  while (n > 0) {
    const ssize_t w = ::write(STDERR_FILENO, p, n);
    if (w <= 0) return;  // a closed stderr loses the log, never the service
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

}  // namespace

void LogLine(std::string_view peer, std::string_view what, std::chrono::steady_clock::duration took) {
  // Microseconds divided by 1000.0 keep one decimal for "%.1f". For example, 84321 µs prints
  // "84.3ms".
  const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(took).count() / 1000.0;
  char took_text[32];
  std::snprintf(took_text, sizeof took_text, "%.1fms", ms);
  std::string line = Stamp();
  line += ' ';
  line += peer;
  line += ' ';
  line += what;
  line += ' ';
  line += took_text;
  Write(std::move(line));
}

void LogEvent(std::string_view what) {
  std::string line = Stamp();
  line += " tessaly-server: ";
  line += what;
  Write(std::move(line));
}

}  // namespace tessaly::server
