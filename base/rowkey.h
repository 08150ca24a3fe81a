#pragma once
// Journal row keys: a fresh random (version 4) GUID in its braced text form,
// characters 2..32 with the dashes removed, i.e. 27 upper-case hex digits.
#include <array>
#include <cstdint>
#include <string>

namespace tessaly {

using GuidBytes = std::array<uint8_t, 16>;

GuidBytes NewGuid();
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string GuidText(const GuidBytes& g);
// The 27-digit row key of a GUID.
std::string RowKeyOf(const GuidBytes& g);
std::string NewRowKey();

}  // namespace tessaly
