#pragma once
// Loading a quote file for the commands that work on one file: a
// sequential start revealing rows 0..--upto (all rows without it), exactly
// as a training run would have them revealed.
#include <string>

#include "market/tstock.h"
#include "tools/cli/command.h"

namespace tessaly::cli {

// Reads --file and --upto from o and loads into *stock. --upto is a row
// number 0 .. the file's last row. Returns 0, or the exit code after the
// message has been printed.
int LoadRevealed(Options& o, Tstock* stock);

}  // namespace tessaly::cli
