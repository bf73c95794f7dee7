// SPDX-License-Identifier: GPL-3.0-or-later
// Brovik's command line: `brovik check`, `brovik list`, `--help` and
// `--version`, and the commands that a layer above adds (the program's
// `brovik convert`). Each command is one row of a table (its name, its
// lines of the usage text, its options, some of which may take a value, and
// how many files it takes), so that another command is one more row and one
// more function. Texts are German; all output goes through the console:
// reports to standard output, errors to its error channel. A usage error
// is two lines there, what is wrong and "Hilfe: brovik --help"; the help
// itself only with --help (or -h), and nothing may follow --help or
// --version.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_console.h"
#include "inspect/arguments.h"

namespace brovik::inspect {

struct Command {
  // A usage error in the option values: its message (after "brovik: "),
  // empty when there is none.
  using Check = std::string (*)(const Arguments&, const TerminalConsole&);
  using Run = int (*)(const Arguments&, TerminalConsole&);

  std::string_view name;
  std::span<const std::string_view> usage;  // the command's lines of the usage text
  std::span<const std::string_view> notes;  // a paragraph of its own after the usage; may be empty
  std::span<const OptionSpec> options;
  bool several_files;  // false: exactly one file
  Check check;         // may be null: the options take any value
  Run run;
};

// Runs the command line given by `args` (the arguments after the program's
// name; not empty), with the commands `more` listed before the
// inspector's own. Returns the exit status: for check and list 0 all is
// well, 1 a file is not right (or of no known format), 2 a usage error or
// a file that cannot be read (2 wins over 1); 2 for every usage error.
int run_command_line(const std::vector<std::string>& args, TerminalConsole& console,
                     std::span<const Command> more = {});

}  // namespace brovik::inspect
