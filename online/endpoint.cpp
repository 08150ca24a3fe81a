/*
 * Parses host texts with an optional port, including the bracketed IPv6 form, and chooses the
 * account server from one of four sources. The sources are tried in order: an explicit value, an
 * environment value, the first line of an IP list and a built-in default. ParseEndpoint does the
 * parsing for every source, and EndpointText writes an endpoint back in a form ParseEndpoint
 * accepts.
 */
#include "online/endpoint.h"

#include <charconv>

namespace tessaly::online {
namespace {

std::string_view Trim(std::string_view s) {
  // Only space, tab, CR and LF count as blanks, so a CR left over from a CRLF line ending is
  // removed.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool UsableHost(std::string_view host) {
  if (host.empty() || host.size() > 255) return false;
  for (unsigned char c : host) {
    // Control characters, space and DEL are refused, as are '/', '\\' and '@'.
    if (c <= ' ' || c == 0x7f || c == '/' || c == '\\' || c == '@') return false;
  }
  return true;
}

std::optional<uint16_t> ReadPort(std::string_view text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be digits: an empty text, a sign, trailing bytes, 0 and anything above
  // 65535 are all refused.
  if (text.empty() || ec != std::errc() || ptr != end || value == 0 || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<Endpoint> ParseEndpoint(std::string_view text, uint16_t defaultPort) {
  text = Trim(text);
  Endpoint e;
  e.port = defaultPort;
  // In the bracketed form, as in "[::1]:8080", the host inside must hold a colon, and anything
  // after ']' must be ':' followed by a port.
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (host.find(':') == std::string_view::npos || !UsableHost(host)) return std::nullopt;
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      auto port = ReadPort(rest.substr(1));
      if (!port) return std::nullopt;
      e.port = *port;
    }
    e.host = std::string(host);
    return e;
  }
  const size_t colon = text.find(':');
  // Exactly one colon splits host from port, so "example:8080" gives port 8080. "fe80::1", with
  // several colons, is taken whole as the host with defaultPort.
  if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
    auto port = ReadPort(text.substr(colon + 1));
    if (!port) return std::nullopt;
    e.port = *port;
    text = text.substr(0, colon);
  }
  // More than one colon and no brackets: an IPv6 address without a port.
  if (!UsableHost(text)) return std::nullopt;
  e.host = std::string(text);
  return e;
}

std::optional<Endpoint> EndpointFromIpList(std::string_view ipList) {
  // A leading UTF-8 byte-order mark is skipped.
  if (ipList.substr(0, 3) == "\xEF\xBB\xBF") ipList.remove_prefix(3);
  // Only the first line is used; a blank first line yields no endpoint even when later lines hold
  // one.
  const std::string_view line = ipList.substr(0, ipList.find('\n'));
  if (Trim(line).empty()) return std::nullopt;
  return ParseEndpoint(line);
}

bool ResolveAccountEndpoint(std::string_view ipList, const char* envValue, std::string_view explicitValue,
                            Endpoint* out, std::string* error) {
  // The explicit value comes first, then the environment value, then the IP list, then the
  // built-in default; a blank value counts as absent.
  if (!Trim(explicitValue).empty()) {
    auto e = ParseEndpoint(explicitValue);
    // A malformed explicit value is an error rather than a fallback to the next source, and the
    // same holds for the environment value below.
    if (!e) {
      *error = "--server takes HOST or HOST:PORT, not '" + std::string(explicitValue) + "'";
      return false;
    }
    *out = *e;
    return true;
  }
  if (envValue != nullptr && !Trim(envValue).empty()) {
    auto e = ParseEndpoint(envValue);
    if (!e) {
      *error = std::string(kAccountServerEnv) + " takes HOST or HOST:PORT, not '" + envValue + "'";
      return false;
    }
    *out = *e;
    return true;
  }
  // A missing or unparsable first line in the list falls back to the default without an error.
  if (auto e = EndpointFromIpList(ipList)) {
    *out = *e;
  } else {
    *out = Endpoint{kDefaultAccountHost, kAccountPort};
  }
  return true;
}

std::string EndpointText(const Endpoint& endpoint) {
  // Hosts holding a colon are bracketed, so "[::1]:8080" reads back through ParseEndpoint's
  // bracketed form.
  const bool v6 = endpoint.host.find(':') != std::string::npos;
  return (v6 ? "[" + endpoint.host + "]" : endpoint.host) + ":" + std::to_string(endpoint.port);
}

}  // namespace tessaly::online
