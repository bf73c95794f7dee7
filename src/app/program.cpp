// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/convert_command.h"
#include "app/main_flow.h"
#include "app/program_guard.h"
#include "console/terminal_console.h"
#include "inspect/command_line.h"

namespace brovik {

namespace {

constexpr std::array<std::string_view, 1> kUsageLines = {
    "  brovik                           startet die Men\xFCs zum Umsetzen"};
constexpr std::array<std::string_view, 1> kUsageParagraph = {"Ohne Argument startet Brovik die Men\xFCs wie immer."};

int run_command_line(int argc, char** argv, TerminalConsole& console) {
  // The program's commands first, then the inspector's.
  const std::array<std::span<const inspect::Command>, 2> commands = {program_commands(),
                                                                     inspect::inspector_commands()};
  const CommandLineProgram brovik = {"brovik", kUsageLines, kUsageParagraph, commands};
  const int code = run_command_line(brovik, std::vector<std::string>(argv + 1, argv + argc), console);
  console.flush();
  return code;
}

}  // namespace

int run_program(int argc, char** argv) {
  return run_guarded([&](TerminalConsole& console) {
    if (argc > 1) return run_command_line(argc, argv, console);
    RunState run;
    const int code = run_brovik(run, console);
    // On a terminal the window keeps its text; the shell prompt starts on a line of its own.
    if (code != kExitInvalidNumber && console.is_terminal() && console.column() > 0) console.line_end();
    console.flush();
    return code;
  });
}

}  // namespace brovik
