#pragma once
// Where the account server is: a host and a port.
//
// The login window takes the host from the first line of "IP.list", a text
// the account service publishes; that line may also carry a port
// ("host:port"). A run can override it: the environment variable
// TESSALY_SERVER, and above it an explicit value (the program's --server
// option), each HOST or HOST:PORT. An IPv6 address is written in brackets
// when it carries a port ("[::1]:19995"); a bare one is read whole as the
// host.
//
// Precedence: explicit value, then TESSALY_SERVER, then IP.list, then the
// built-in default 127.0.0.1:19995 (the server scripts/run.sh starts). A
// downloaded IP.list that does not read is ignored silently, as a failed
// download is; an override the user typed that does not read is an error,
// since silently going elsewhere would hide the typing mistake.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly::online {

inline constexpr const char* kDefaultAccountHost = "127.0.0.1";
inline constexpr uint16_t kAccountPort = 19995;
inline constexpr const char* kAccountServerEnv = "TESSALY_SERVER";

struct Endpoint {
  std::string host;
  uint16_t port = kAccountPort;

  bool operator==(const Endpoint&) const = default;
};

// Reads "host" or "host:port" (blanks around it ignored). A port must be a
// whole number 1 .. 65535; a host holds no blank, control character, '/',
// '\\' or '@'. nullopt when the text is none of these.
std::optional<Endpoint> ParseEndpoint(std::string_view text, uint16_t defaultPort = kAccountPort);

// The endpoint of the first line of an IP.list text (a UTF-8 signature and
// a CR before the line break are dropped); nullopt when that line is empty
// or does not read.
std::optional<Endpoint> EndpointFromIpList(std::string_view ipList);

// The account server of this run. envValue is the value of TESSALY_SERVER
// (nullptr when unset); explicitValue the --server option (empty when not
// given). False with *error naming the bad value when an override does
// not read.
bool ResolveAccountEndpoint(std::string_view ipList, const char* envValue, std::string_view explicitValue,
                            Endpoint* out, std::string* error);

// "host:port", with brackets around an IPv6 host.
std::string EndpointText(const Endpoint& endpoint);

}  // namespace tessaly::online
