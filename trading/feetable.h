#pragma once
// The fee table file sxf.db: one table of per-instrument parameters that a
// download may fill. Trading never reads it (every instrument trades with the
// settings' parameters); it is created empty so that the download and the
// upload always find a file.
#include <filesystem>
#include <string>

namespace tessaly {

// The statement the file is created with; its text is part of the file.
inline constexpr const char* kFeeTableSchema =
    "CREATE TABLE \"tblsxf\" ( \"scode\"  TEXT,\"shycs\"  TEXT,\"sbzjbl\"  TEXT,\"smrf\"  TEXT,\"smcf\"  TEXT, "
    "\"sid\"  TEXT )";

// Creates `file` (normally <program folder>/sxf.db) when it is missing, and
// gives an empty one (zero bytes) its table; a file with a table is not
// touched, and nothing is ever deleted (see CreateDatabaseFile). False with
// the engine's message on failure.
bool EnsureFeeTable(const std::filesystem::path& file, std::string* error);

}  // namespace tessaly
