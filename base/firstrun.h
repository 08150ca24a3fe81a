#pragma once
// First start of a program folder: the documented folders are made and the
// shipped data (sample quote files, market-index files, the default formula
// library, the default code table) is placed, so training can start at once. A folder that already
// holds a file keeps it: nothing of the user's is ever overwritten.
#include <filesystem>
#include <string>

namespace tessaly {

// Where the shipped data lives: TESSALY_DATA_DIR, else the project's data/
// folder this build was made from.
std::filesystem::path ShippedDataDir();

// The default formula library this build made from data/library/:
// TESSALY_BUILT_LIBRARY, else the file in the build folder. A new program
// folder gets it when the data folder holds no Stock.Bin of its own.
std::filesystem::path BuiltLibraryFile();

// The default code table (Winbase.dat) this build made from
// data/codes/sample.csv: TESSALY_BUILT_CODETABLE, else the file in the build
// folder. A new program folder gets it when the data folder holds no
// Winbase.dat of its own.
std::filesystem::path BuiltCodeTableFile();

// Makes the folders and copies what is missing. False (with *error) when a
// folder cannot be made or a file cannot be copied. The program calls it for
// a new folder only: a folder in use that has lost its Stock.Bin must meet
// "数据库丢失!" rather than get the default library back unasked;
// `tessaly-cli init` is the user's own request to place what is missing.
bool InitProgramFolder(const std::filesystem::path& home, const std::filesystem::path& dataDir,
                       std::string* error);

}  // namespace tessaly
