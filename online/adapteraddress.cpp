/*
 * Turns the system's hardware address text into the upper-case, dash-joined form, and picks the
 * first suitable interface the system lists. AdapterAddressText does all of the validation;
 * SystemAdapterAddress::Get only skips loopbacks and takes the first non-empty result.
 */
#include "online/adapteraddress.h"

#include <QNetworkInterface>

#include <cctype>

namespace tessaly::online {

std::string AdapterAddressText(const std::string& hardwareAddress) {
  // "xx:xx:xx:xx:xx:xx": 17 characters, a separator after every pair.
  if (hardwareAddress.size() != 17) return {};
  std::string out;
  bool allZero = true;
  for (size_t i = 0; i < hardwareAddress.size(); ++i) {
    const char c = hardwareAddress[i];
    // Positions 2, 5, 8, 11 and 14 hold separators; either ':' or '-' is accepted there, and both
    // become '-'.
    if (i % 3 == 2) {
      if (c != ':' && c != '-') return {};
      out += '-';
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    allZero &= c == '0';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // An address made only of zero digits counts as no address, so Get moves on to the next
  // interface.
  return allZero ? std::string() : out;
}

std::string SystemAdapterAddress::Get() const {
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    // Loopback interfaces are skipped even when their address would pass.
    if (nic.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
    const std::string address = AdapterAddressText(nic.hardwareAddress().toStdString());
    if (!address.empty()) return address;
  }
  return {};
}

}  // namespace tessaly::online
