#pragma once
// server.ini in the data folder: what the server tells clients about
// versions, updates and announcements, and the address it publishes.
//
// The file is UTF-8 INI, section [server]. A missing file is written with the
// defaults so an operator finds every key to edit; a key left out of an
// existing file keeps its default. The file is read once at start.
//
// Texts that travel inside a comma-separated login answer ("lowVersion,
// message,page") cannot hold an ASCII comma: the reader turns one into a
// full-width comma so a mistyped text never shifts the client's fields.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tessaly::server {

inline constexpr uint32_t kDefaultVersionDate = 20170112;

struct ServerIni {
  // Clients whose version date is below this cannot log in ("lowVersion").
  uint32_t minVersion = kDefaultVersionDate;
  // Clients whose version date is below this are offered updateText.
  uint32_t latestVersion = kDefaultVersionDate;
  std::string updateText = "Tessaly 有新版本可用，请到学校或俱乐部的发布页面下载安装。";
  std::string lowVersionText = "您的版本过低，请升级到最新版本后再登录。";
  // Page opened for a too-old client, without "http://"; empty: this
  // server's own product page.
  std::string lowVersionPage;
  // Announcement address returned by the announcement call; empty: this
  // server's own announcement page.
  std::string announce;
  // "host" or "host:port" clients should use for the account service, as
  // served in /IP.list; empty: the listening address and port.
  std::string publicEndpoint;
};

// Reads DIR/server.ini into *ini (defaults first); writes the defaults when
// the file is missing. False with *error when the file exists but cannot be
// read or holds a value that is not valid (a version that is no date).
bool LoadServerIni(const std::filesystem::path& file, ServerIni* ini, std::string* error);

// A version date "YYYYMMDD" as a number; 0 when the text is not eight digits
// forming a plausible date.
uint32_t ParseVersionDate(std::string_view text);

}  // namespace tessaly::server
