#pragma once
// The program folder and paths inside it.
//
// Every file of the program lives under one folder: --home DIR or
// TESSALY_HOME; else the executable's folder when it is writable and holds
// "tessaly.portable"; else the XDG data home ("~/.local/share/tessaly").
// Relative paths are written the way the documents write them
// ("DayData\000001.TXT") and are case-insensitive: ResolvePath reads '\' as
// '/', and matches each component against the existing entries ignoring
// ASCII case. An existing entry wins; a missing one keeps the given spelling.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tessaly {

namespace fs = std::filesystem;

// home_arg: the value of --home (empty when not given).
// exe_dir: the folder of the running executable (empty when unknown).
fs::path ChooseProgramFolder(const std::string& home_arg, const fs::path& exe_dir);

// Resolve a documented relative path under root, case-insensitively.
fs::path ResolvePath(const fs::path& root, std::string_view relative);

// Reads a whole file; false when it cannot be opened or read, or when it is
// larger than maxBytes (checked before anything is allocated: a file is
// outside bytes, and its size is whatever someone put there).
inline constexpr uint64_t kWholeFileLimit = uint64_t{1} << 30;
bool ReadWholeFile(const fs::path& path, std::string* out, std::string* error = nullptr,
                   uint64_t maxBytes = kWholeFileLimit);
// Writes a whole file through a temporary beside it and a rename, so a crash
// or a full disk never leaves a half-written file behind.
bool WriteWholeFileAtomic(const fs::path& path, std::string_view data, std::string* error = nullptr);

}  // namespace tessaly
