// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik edit DATEI [--port N]`: opens the file in the edit model, serves
// the page on 127.0.0.1 (port 0: one the system chooses) and prints at
// once the one line with its address,
//   "   Brovik-Editor: http://127.0.0.1:PORT/?t=TOKEN (Strg-C beendet)",
// then serves until the page's "Beenden" (exit status 0) or Ctrl-C,
// SIGTERM or SIGHUP (the process then ends by that signal: 130, 143, 129
// in a shell). Either way it first answers the requests under way, and
// with changes not saved it says "Änderungen nicht gespeichert" on the
// error channel. A file it cannot open and a port it cannot have are one
// line on the error channel and exit status 2. A conversion from the page
// runs `brovik convert` as the program `brovik` (a path).
#pragma once

#include <string>

#include "console/terminal_console.h"

namespace brovik::editor {

inline constexpr int kEditorExitUsage = 2;

int run_editor(const std::string& file, int port, const std::string& brovik, TerminalConsole& console);

}  // namespace brovik::editor
