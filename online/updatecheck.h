#pragma once
// The help menu's calls to the account service: the update check
// ("检查更新", command 12) and the announcement page ("公告", command 14).
// Errors raised by the call are shown with prompter.error and nothing
// else follows.
#include <optional>
#include <string>

#include "base/prompter.h"
#include "online/remoteclient.h"

namespace tessaly::online {

inline constexpr char kUpToDateText[] = "当前版本已是最新版本，无需更新！";

// Command 12 with "vxq," + mac + ",20170112": a true result shows the
// returned text, a false one kUpToDateText.
void CheckUpdate(RemoteClient& client, const std::string& mac, Prompter& prompter);

// Command 14: the announcement page's address when the call succeeds with
// one, else nothing (and nothing shown, unless an error was raised).
std::optional<std::string> Announcement(RemoteClient& client, Prompter& prompter);

}  // namespace tessaly::online
