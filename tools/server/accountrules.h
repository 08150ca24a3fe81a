#pragma once
// What the server accepts as a new account's name, password and contact
// fields. The name becomes a folder name on the server ("vxqlog/vxq<name>")
// and a section name in the client's config.ini, so besides the comma the
// texts already forbid, it must be one plain, printable file-name
// component; letters of any script, digits and most punctuation are fine
// (the client sends the name unchanged inside its remote path).
//
// Each check returns an empty text when the value is acceptable, else the
// message for the user.
#include <string>
#include <string_view>

namespace tessaly::server {

inline constexpr std::size_t kMaxNameChars = 32;
inline constexpr std::size_t kMaxPasswordBytes = 128;
inline constexpr std::size_t kMaxFieldBytes = 128;

std::string CheckAccountName(std::string_view name);
std::string CheckNewPassword(std::string_view password);
// QQ, telephone and e-mail: required, bounded, printable.
std::string CheckContactField(std::string_view value);

// Whether the text is well-formed UTF-8 without control characters.
bool PrintableUtf8(std::string_view text, std::size_t* chars = nullptr);

}  // namespace tessaly::server
