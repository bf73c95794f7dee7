// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of Brovik's programs, which both link (a small library
// of its own, brovik_command_line): a program is its name and a table of
// command rows (inspect/command_line.h) from the layers that own them. The
// runner writes the usage (the program's lines, every row's, --help and
// --version, then every row's notes), the version, and a usage error as two
// lines on the error channel, what is wrong ("NAME: ..." or, for a fault in
// a command's arguments, "NAME COMMAND: ...") and "Hilfe: NAME --help"; the
// help itself only with --help (or -h), and nothing may follow --help or
// --version. brovik's rows are the inspector's check and list and app's
// convert and edit; the editor's program has only its own edit row, so
// that it links no conversion and no check.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_console.h"
#include "inspect/command_line.h"

namespace brovik {

inline constexpr int kCommandLineUsageError = 2;

struct CommandLineProgram {
  std::string_view name;                               // "brovik": in its usage and its errors
  std::span<const std::string_view> usage_lines;       // the usage's lines before the commands'
  std::span<const std::string_view> usage_paragraph;   // after --help and --version; may be empty
  std::span<const std::span<const inspect::Command>> commands;  // in the usage's order
};

// Runs the command line given by `args` (the arguments after the program's
// name; not empty). Returns the exit status: what the command returns, 0
// for --help and --version, 2 for every usage error.
int run_command_line(const CommandLineProgram& program, const std::vector<std::string>& args,
                     TerminalConsole& console);

// A program that is a command line only (command_program.cpp): without
// arguments one line on the error channel ("NAME: der Befehl fehlt (NAME
// --help zeigt die Befehle)") and exit status 2. A closed output (| head)
// does not end it.
int run_command_program(int argc, char** argv, const CommandLineProgram& program);

}  // namespace brovik
