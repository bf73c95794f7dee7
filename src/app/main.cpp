// Brovik: converts the channel settings of satellite receivers between the
// OTV-bin and PID-bin settings images. Started in the folder that holds the
// settings files; every choice is made in two menus.
#include <csignal>

#include "app/main_flow.h"
#include "console/terminal_console.h"

int main() {
  // A closed output (| head) must not end a conversion halfway: the console
  // stops writing and the chain runs to its end.
  std::signal(SIGPIPE, SIG_IGN);
  brovik::TerminalConsole console;
  brovik::RunState run;
  const int code = brovik::run_brovik(run, console);
  // On a terminal the window keeps its text; the shell prompt starts on a line of its own.
  if (code == brovik::kExitOk && console.is_terminal() && console.column() > 0) console.line_end();
  console.flush();
  return code;
}
