#pragma once
// The byte sum used by frames and by the file service: the sum of all bytes
// taken as unsigned values, modulo 2^32. The file service's "checksum" and
// the frame header's sum are the same number for the same bytes.
#include <cstdint>
#include <span>
#include <string>

namespace tessaly::online {

uint32_t ByteSum(std::span<const uint8_t> data, uint32_t start = 0);

// Sum of all bytes of a file, read in fixed-size blocks (memory does not
// grow with the file). False with a message naming the file when it cannot
// be opened or read.
bool FileByteSum(const std::string& path, uint32_t* sum, std::string* error);

}  // namespace tessaly::online
