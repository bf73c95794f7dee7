// SPDX-License-Identifier: GPL-3.0-or-later
// The inspector's commands on Brovik's command line, `brovik check` and
// `brovik list`, and the shape of a command's row that every layer above
// adds its own with (the program's `brovik convert` and `brovik edit`):
// its name, its lines of the usage text, its options, some of which may
// take a value, and how many files it takes, so that another command is
// one more row and one more function. app/command_line.h runs a program's
// rows (the usage, --help and --version, the usage errors). Texts are
// German; all output goes through the console: reports to standard output,
// errors to its error channel.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/terminal_console.h"
#include "inspect/arguments.h"

namespace brovik::inspect {

struct Command {
  // A usage error in the option values: its message (after "brovik NAME: "),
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

// check and list. Their exit status: 0 all is well, 1 a file is not right
// (or of no known format), 2 a file that cannot be read (2 wins over 1).
std::span<const Command> inspector_commands();

}  // namespace brovik::inspect
