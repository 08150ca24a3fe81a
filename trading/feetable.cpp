/*
 * Creates the fee-table file with its fixed schema through the shared database helper.
 */
#include "trading/feetable.h"

#include "base/sqlite.h"

namespace tessaly {

bool EnsureFeeTable(const std::filesystem::path& file, std::string* error) {
  return CreateDatabaseFile(file, kFeeTableSchema, error);
}

}  // namespace tessaly
