// Brovik: converts the channel settings of satellite receivers between the
// OTV-bin and PID-bin settings images. Started without arguments in the
// folder that holds the settings files, it makes every choice in two menus;
// with arguments it is a command line tool (`brovik convert`, `brovik check`,
// `brovik list`).
#include <csignal>
#include <string>
#include <vector>

#include "app/convert_command.h"
#include "app/main_flow.h"
#include "console/terminal_console.h"
#include "inspect/command_line.h"

int main(int argc, char** argv) {
  // A closed output (| head) must not end a conversion halfway: the console
  // stops writing and the chain runs to its end.
  std::signal(SIGPIPE, SIG_IGN);
  brovik::TerminalConsole console;
  if (argc > 1) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int code = brovik::inspect::run_command_line(args, console, brovik::program_commands());
    console.flush();
    return code;
  }
  brovik::RunState run;
  const int code = brovik::run_brovik(run, console);
  // On a terminal the window keeps its text; the shell prompt starts on a line of its own.
  if (code == brovik::kExitOk && console.is_terminal() && console.column() > 0) console.line_end();
  console.flush();
  return code;
}
