// Brovik: converts the channel settings of satellite receivers between the
// OTV-bin and PID-bin settings images. Started in the folder that holds the
// settings files; every choice is made in two menus.
#include "app/main_flow.h"
#include "console/terminal_console.h"

int main() {
  brovik::TerminalConsole console;
  brovik::RunState run;
  const int code = brovik::run_brovik(run, console);
  console.flush();
  return code;
}
