// Brovik's command line: `brovik check`, `brovik list`, `--help` and
// `--version`. Each command is one row of a table (its name, its usage line,
// its options, some of which may take a value, and how many files it
// takes), so that another command is one more row and one more function. Texts are German; all output goes through
// the console, errors to its error channel.
#pragma once

#include <string>
#include <vector>

#include "console/terminal_console.h"

namespace brovik::inspect {

// Runs the command line given by `args` (the arguments after the program's
// name; not empty). Returns the exit status: 0 all is well, 1 a file is not
// right (or of no known format), 2 a usage error or a file that cannot be
// read (2 wins over 1).
int run_command_line(const std::vector<std::string>& args, TerminalConsole& console);

}  // namespace brovik::inspect
