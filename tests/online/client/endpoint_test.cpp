// Where the client goes: IP.list lines, the overrides and their order, and
// the adapter address text.
#include <gtest/gtest.h>

#include <regex>

#include "online/adapteraddress.h"
#include "online/endpoint.h"

namespace tessaly::online {
namespace {

// Each row pairs an input with the endpoint it must parse to, or nullopt when it must be refused.
// A missing port becomes 19995, and outer spaces and a trailing carriage return are trimmed.
// Brackets are stripped from an IPv6 host, and an unbracketed IPv6 text is all host. Port 0, port
// 65536, a non-digit port, an empty host or port, inner spaces, '@', and text after the closing
// bracket are refused.
TEST(Endpoint, ParsesHostAndOptionalPort) {
  struct Row {
    // The row's own source line, given to SCOPED_TRACE so a failure names the row that failed.
    int line;
    const char* text;
    std::optional<Endpoint> want;
  } rows[] = {
      {__LINE__, "10.0.0.5", Endpoint{"10.0.0.5", 19995}},
      {__LINE__, " school.example.org:20001 \r", Endpoint{"school.example.org", 20001}},
      {__LINE__, "[::1]:7000", Endpoint{"::1", 7000}},
      {__LINE__, "[::1]", Endpoint{"::1", 19995}},
      {__LINE__, "fe80::1", Endpoint{"fe80::1", 19995}},
      {__LINE__, "host:0", std::nullopt},
      {__LINE__, "host:65536", std::nullopt},
      {__LINE__, "host:12x", std::nullopt},
      {__LINE__, "host:", std::nullopt},
      {__LINE__, ":19995", std::nullopt},
      {__LINE__, "two words", std::nullopt},
      {__LINE__, "user@host", std::nullopt},
      {__LINE__, "[::1]x", std::nullopt},
      {__LINE__, "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(ParseEndpoint(row.text), row.want);
  }
  // The text form brackets an IPv6 host, so its colons are not taken for the port separator. It
  // always writes the port, even the default one.
  EXPECT_EQ(EndpointText(Endpoint{"::1", 7000}), "[::1]:7000");
  EXPECT_EQ(EndpointText(Endpoint{"10.0.0.5", 19995}), "10.0.0.5:19995");
}

TEST(Endpoint, ExplicitValueThenEnvironmentThenIpListThenDefault) {
  struct Row {
    int line;
    const char* ipList;
    // nullptr means the variable is unset. The row with an empty value still reaches IP.list and
    // then the default.
    const char* env;
    const char* explicitValue;
    Endpoint want;
  } rows[] = {
      {__LINE__, "", nullptr, "", Endpoint{"127.0.0.1", 19995}},
      {__LINE__, "\xEF\xBB\xBF" "10.1.1.1:2000\r\n10.2.2.2\n", nullptr, "", Endpoint{"10.1.1.1", 2000}},
      // a first line that does not read counts as no IP.list, like a failed download
      {__LINE__, "<html>not found</html>\n10.2.2.2", nullptr, "", Endpoint{"127.0.0.1", 19995}},
      {__LINE__, "\n10.2.2.2", "", "", Endpoint{"127.0.0.1", 19995}},
      {__LINE__, "10.1.1.1", "10.3.3.3:3000", "", Endpoint{"10.3.3.3", 3000}},
      {__LINE__, "10.1.1.1", "10.3.3.3:3000", "10.4.4.4", Endpoint{"10.4.4.4", 19995}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Endpoint got;
    std::string error;
    ASSERT_TRUE(ResolveAccountEndpoint(row.ipList, row.env, row.explicitValue, &got, &error)) << error;
    EXPECT_EQ(got, row.want);
  }
  // An override that does not read is an error, never a silent fallback.
  Endpoint got;
  std::string error;
  // The error names the source that failed to parse: TESSALY_SERVER for the environment, --server
  // for the explicit value.
  EXPECT_FALSE(ResolveAccountEndpoint("10.1.1.1", "host:99999", "", &got, &error));
  EXPECT_NE(error.find("TESSALY_SERVER"), std::string::npos);
  EXPECT_FALSE(ResolveAccountEndpoint("10.1.1.1", nullptr, "host:", &got, &error));
  EXPECT_NE(error.find("--server"), std::string::npos);
}

// Only a six-byte, colon-separated hex address gives text. An all-zero address, a wrong byte
// count, another separator and a non-hex digit all give empty text.
TEST(AdapterAddress, SixBytesInUpperCaseJoinedByDashes) {
  EXPECT_EQ(AdapterAddressText("00:1a:2b:3c:4d:5e"), "00-1A-2B-3C-4D-5E");
  EXPECT_EQ(AdapterAddressText("00:00:00:00:00:00"), "");
  EXPECT_EQ(AdapterAddressText("00:1a:2b:3c:4d"), "");
  EXPECT_EQ(AdapterAddressText("00:1a:2b:3c:4d:5e:6f:70"), "");
  EXPECT_EQ(AdapterAddressText("00;1a:2b:3c:4d:5e"), "");
  EXPECT_EQ(AdapterAddressText("0g:1a:2b:3c:4d:5e"), "");
  // Whatever this machine has, the system's answer has the form or is empty.
  const std::string mine = SystemAdapterAddress().Get();
  // This machine's real address is unknown here, so only its shape is checked.
  EXPECT_TRUE(mine.empty() || std::regex_match(mine, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << mine;
  EXPECT_EQ(FixedAdapterAddress("AA-BB-CC-DD-EE-FF").Get(), "AA-BB-CC-DD-EE-FF");
}

}  // namespace
}  // namespace tessaly::online
