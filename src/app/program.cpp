// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include <unistd.h>

#include <csignal>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/convert_command.h"
#include "app/main_flow.h"
#include "console/terminal_console.h"
#include "io/interrupt.h"

namespace brovik {

namespace {

constexpr int kExitUsage = 2;

int run_command_line(int argc, char** argv, std::span<const inspect::Command> commands, TerminalConsole& console) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int code = inspect::run_command_line(args, console, commands);
  console.flush();
  return code;
}

// A closed output (| head) must not end a conversion halfway: the console
// stops writing and the chain runs to its end. A file size limit (ulimit
// -f) must not either: the write that would pass it fails (EFBIG), and the
// stage says so.
void ignore_output_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// The memory ran out (ulimit -v, say): the files this run made go, an
// older target stays as it was, and one line says why. The line is written
// as it is, without the console, which may need memory of its own.
int out_of_memory(TerminalConsole& console) {
  remove_own_files();
  try {
    console.flush();
  } catch (...) {  // nothing more can be shown of the run
  }
  constexpr std::string_view kLine = "   *** zu wenig Arbeitsspeicher - abgebrochen ***\n";
  const ssize_t written = ::write(STDERR_FILENO, kLine.data(), kLine.size());
  static_cast<void>(written);  // nothing is left to tell if standard error is gone
  return kExitFailed;
}

}  // namespace

int run_program(int argc, char** argv) {
  ignore_output_signals();
  TerminalConsole console;
  try {
    if (argc > 1) return run_command_line(argc, argv, program_commands(), console);
    RunState run;
    const int code = run_brovik(run, console);
    // On a terminal the window keeps its text; the shell prompt starts on a line of its own.
    if (code != kExitInvalidNumber && console.is_terminal() && console.column() > 0) console.line_end();
    console.flush();
    return code;
  } catch (const std::bad_alloc&) {
    return out_of_memory(console);
  }
}

int run_program(int argc, char** argv, std::span<const inspect::Command> commands) {
  ignore_output_signals();
  TerminalConsole console;
  try {
    if (argc > 1) return run_command_line(argc, argv, commands, console);
    console.error_line("brovik: der Befehl fehlt (brovik --help zeigt die Befehle)");
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    return out_of_memory(console);
  }
}

}  // namespace brovik
