// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_guard.h"

#include <unistd.h>

#include <csignal>
#include <exception>
#include <new>
#include <optional>
#include <string_view>

#include "io/interrupt.h"

namespace brovik {

namespace {

constexpr int kExitFailed = 1;

// A closed output (| head) must not end a conversion halfway: the console
// stops writing and the chain runs to its end. A file size limit (ulimit
// -f) must not either: the write that would pass it fails (EFBIG), and the
// stage says so.
void ignore_output_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// The line is written as it is, without the console, which may need memory
// of its own (or not be there yet).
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

}  // namespace

int run_guarded(const std::function<int(TerminalConsole&)>& body) {
  ignore_output_signals();
  default_terminate = std::set_terminate(on_terminate);
  std::optional<TerminalConsole> console;
  try {
    console.emplace();
    return body(*console);
  } catch (const std::bad_alloc&) {
    return out_of_memory(console);
  }
}

}  // namespace brovik
