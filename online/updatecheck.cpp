/*
 * Sends one request through RemoteClient::call and reports the outcome through the Prompter. A
 * failed call shows the client's error and stops; otherwise the result flag decides what is shown
 * or returned.
 */
#include "online/updatecheck.h"

#include "online/accounttext.h"

namespace tessaly::online {

void CheckUpdate(RemoteClient& client, const std::string& mac, Prompter& prompter) {
  bool result = false;
  MsgValue data;
  if (!client.call(kCmdUpdateCheck, BuildUpdateCheckText(mac), &result, &data)) {
    prompter.error(client.error());
    return;
  }
  prompter.info(result ? DataText(data) : std::string(kUpToDateText));
}

std::optional<std::string> Announcement(RemoteClient& client, Prompter& prompter) {
  bool result = false;
  MsgValue data;
  if (!client.call(kCmdAnnouncement, kAnnouncementText, &result, &data)) {
    prompter.error(client.error());
    return std::nullopt;
  }
  std::string address = DataText(data);
  // A true result with empty text also gives nothing, so a caller never receives an empty address.
  if (!result || address.empty()) return std::nullopt;
  return address;
}

}  // namespace tessaly::online
