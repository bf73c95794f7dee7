// SPDX-License-Identifier: GPL-3.0-or-later
// run_command_program() of app/command_line.h: a source of its own, so that
// brovik, which has its menus, does not carry it.
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program_guard.h"

namespace brovik {

int run_command_program(int argc, char** argv, const CommandLineProgram& program) {
  return run_guarded([&](TerminalConsole& console) {
    if (argc < 2) {
      console.error_line(std::string(program.name) + ": der Befehl fehlt (" + std::string(program.name) +
                         " --help zeigt die Befehle)");
      return kCommandLineUsageError;
    }
    const int code = run_command_line(program, std::vector<std::string>(argv + 1, argv + argc), console);
    console.flush();
    return code;
  });
}

}  // namespace brovik
