#pragma once
// The computer's network adapter address, sent with the login and the update
// check: six bytes as two upper-case hexadecimal digits each joined by "-"
// ("00-1A-2B-3C-4D-5E"), or empty when the computer has none to offer.
//
// The program asks the system (SystemAdapterAddress); tests and the
// headless tool can fix the value (FixedAdapterAddress) so what is sent
// does not depend on the machine.
#include <string>

namespace tessaly::online {

class AdapterAddress {
 public:
  virtual ~AdapterAddress() = default;
  virtual std::string Get() const = 0;
};

// The first interface the system lists that is not a loopback and has a
// six-byte hardware address other than all zeros.
class SystemAdapterAddress : public AdapterAddress {
 public:
  std::string Get() const override;
};

class FixedAdapterAddress : public AdapterAddress {
 public:
  explicit FixedAdapterAddress(std::string address) : address_(std::move(address)) {}
  std::string Get() const override { return address_; }

 private:
  std::string address_;
};

// "aa:bb:cc:dd:ee:ff" as the system writes it into the form above; empty
// when the text is not six bytes, or all of them are zero.
std::string AdapterAddressText(const std::string& hardwareAddress);

}  // namespace tessaly::online
