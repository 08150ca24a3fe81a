/*
 * Turns a password into hexadecimal text and back with a running 16-bit key. ScramblePassword and
 * UnscramblePassword both start the key at kSeed and step it through Advance after each byte.
 * Reading therefore works only when it walks the bytes in the same order and gives Advance the
 * same value the writer gave it. The writer gives the produced byte, or 0 when the byte was kept;
 * the reader knows a kept byte because the stored byte equals the key's high byte.
 */
#include "online/scramble.h"

#include <cstdint>

namespace tessaly::online {

namespace {

// Fixed for good: changing any of them makes every remembered password in
// existing config.ini files unreadable.
constexpr uint16_t kSeed = 0x7A51;
constexpr uint16_t kMultiplier = 0x4E35;
constexpr uint16_t kAddend = 0x2B67;

uint16_t Advance(uint16_t key, uint8_t byte) {
  // The sum is taken in int and the cast back to 16 bits wraps the product, which gives the step
  // modulo 65536.
  return static_cast<uint16_t>((key + byte) * kMultiplier + kAddend);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string ScramblePassword(std::string_view password) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(password.size() * 2);
  uint16_t key = kSeed;
  for (char c : password) {
    const auto b = static_cast<uint8_t>(c);
    const auto high = static_cast<uint8_t>(key >> 8);
    const auto mixed = static_cast<uint8_t>(b ^ high);
    // Example: with a high byte of 0x41 and the byte 'A' (0x41), the exclusive or gives 0, so "41"
    // is written unchanged and the key steps with 0.
    const uint8_t produced = mixed == 0 ? b : mixed;
    key = Advance(key, mixed == 0 ? 0 : produced);
    out += kHex[produced >> 4];
    out += kHex[produced & 0x0F];
  }
  return out;
}

bool UnscramblePassword(std::string_view hex, std::string* password) {
  // Each byte takes two digits, so an odd length cannot be read; *password is left untouched by
  // every failure.
  if (hex.size() % 2 != 0) return false;
  std::string out;
  out.reserve(hex.size() / 2);
  uint16_t key = kSeed;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    const auto stored = static_cast<uint8_t>(hi * 16 + lo);
    const auto high = static_cast<uint8_t>(key >> 8);
    if (stored == high) {
      out += static_cast<char>(stored);
      key = Advance(key, 0);
    } else {
      out += static_cast<char>(stored ^ high);
      key = Advance(key, stored);
    }
  }
  *password = std::move(out);
  return true;
}

}  // namespace tessaly::online
