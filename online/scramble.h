#pragma once
// The scrambling of the remembered password in config.ini ([系统设置] 密码).
// It keeps a casual reader of the file from seeing the password; it is not
// encryption.
//
// A running 16-bit key starts at a fixed seed. Each byte b is combined with
// the key's high byte h: the produced byte is b ^ h, except that b is kept
// as it is when b == h (the exclusive or would give 0). The key then
// becomes (key + p) * multiplier + addend mod 65536, where p is the byte
// just produced, or 0 for a kept byte. Produced bytes are written as two
// upper-case hexadecimal digits each. Reading undoes this with the same
// seed, multiplier and addend: a stored byte equal to h is a kept byte and
// advances the key with 0; any other is combined with h and advances the
// key with the stored byte.
//
// The rule works on the bytes of the UTF-8 text, so every password round
// trips, Chinese ones included. A NUL byte cannot be told from a kept byte
// and does not survive; a password from a text box never holds one.
#include <string>
#include <string_view>

namespace tessaly::online {

std::string ScramblePassword(std::string_view password);

// False when the text is not an even number of hexadecimal digits (upper or
// lower case).
bool UnscramblePassword(std::string_view hex, std::string* password);

}  // namespace tessaly::online
