// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include <unistd.h>

#include <csignal>
#include <exception>
#include <new>
#include <optional>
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
// as it is, without the console, which may need memory of its own (or not
// be there yet).
constexpr std::string_view kOutOfMemoryLine = "   *** zu wenig Arbeitsspeicher - abgebrochen ***\n";

void say_out_of_memory() noexcept {
  const ssize_t written = ::write(STDERR_FILENO, kOutOfMemoryLine.data(), kOutOfMemoryLine.size());
  static_cast<void>(written);  // nothing is left to tell if standard error is gone
}

int out_of_memory(std::optional<TerminalConsole>& console) {
  remove_own_files();
  try {
    if (console) console->flush();
  } catch (...) {  // nothing more can be shown of the run
  }
  say_out_of_memory();
  return kExitFailed;
}

// Where even the exception cannot be made (the memory is that short, as
// right at the start under a tight limit), the run ends here, the same way
// but without the console. Any other exception that nobody caught ends the
// program as before.
std::terminate_handler default_terminate = nullptr;

[[noreturn]] void on_terminate() noexcept {
  bool memory = true;
  if (const std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
    } catch (...) {
      memory = false;
    }
  }
  if (!memory && default_terminate != nullptr) default_terminate();
  remove_own_files();
  say_out_of_memory();
  _exit(kExitFailed);
}

void end_out_of_memory_runs_cleanly() {
  ignore_output_signals();
  default_terminate = std::set_terminate(on_terminate);
}

}  // namespace

int run_program(int argc, char** argv) {
  end_out_of_memory_runs_cleanly();
  std::optional<TerminalConsole> console;
  try {
    console.emplace();
    if (argc > 1) return run_command_line(argc, argv, program_commands(), *console);
    RunState run;
    const int code = run_brovik(run, *console);
    // On a terminal the window keeps its text; the shell prompt starts on a line of its own.
    if (code != kExitInvalidNumber && console->is_terminal() && console->column() > 0) console->line_end();
    console->flush();
    return code;
  } catch (const std::bad_alloc&) {
    return out_of_memory(console);
  }
}

int run_program(int argc, char** argv, std::span<const inspect::Command> commands) {
  end_out_of_memory_runs_cleanly();
  std::optional<TerminalConsole> console;
  try {
    console.emplace();
    if (argc > 1) return run_command_line(argc, argv, commands, *console);
    console->error_line("brovik: der Befehl fehlt (brovik --help zeigt die Befehle)");
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    return out_of_memory(console);
  }
}

}  // namespace brovik
