// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include <csignal>
#include <string>
#include <vector>

#include "app/convert_command.h"
#include "app/main_flow.h"
#include "console/terminal_console.h"

namespace brovik {

namespace {

constexpr int kExitUsage = 2;

int run_command_line(int argc, char** argv, std::span<const inspect::Command> commands, TerminalConsole& console) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int code = inspect::run_command_line(args, console, commands);
  console.flush();
  return code;
}

}  // namespace

int run_program(int argc, char** argv) {
  // A closed output (| head) must not end a conversion halfway: the console
  // stops writing and the chain runs to its end.
  std::signal(SIGPIPE, SIG_IGN);
  TerminalConsole console;
  if (argc > 1) return run_command_line(argc, argv, program_commands(), console);
  RunState run;
  const int code = run_brovik(run, console);
  // On a terminal the window keeps its text; the shell prompt starts on a line of its own.
  if (code != kExitInvalidNumber && console.is_terminal() && console.column() > 0) console.line_end();
  console.flush();
  return code;
}

int run_program(int argc, char** argv, std::span<const inspect::Command> commands) {
  std::signal(SIGPIPE, SIG_IGN);
  TerminalConsole console;
  if (argc > 1) return run_command_line(argc, argv, commands, console);
  console.error_line("brovik: der Befehl fehlt (brovik --help zeigt die Befehle)");
  return kExitUsage;
}

}  // namespace brovik
