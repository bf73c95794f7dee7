// SPDX-License-Identifier: GPL-3.0-or-later
// What both programs do around a run: they ignore SIGPIPE and SIGXFSZ (a
// write then fails, and says so), and end a run whose memory runs out
// (std::bad_alloc) with "   *** zu wenig Arbeitsspeicher - abgebrochen ***"
// on standard error and exit status 1, after removing the files the run
// made (an older target stays as it was); also where even the exception
// cannot be made, through a terminate handler.
#pragma once

#include <functional>

#include "console/terminal_console.h"

namespace brovik {

// Runs `body` with the program's console, made inside the guard (it may
// need memory of its own), and returns its exit status.
int run_guarded(const std::function<int(TerminalConsole&)>& body);

}  // namespace brovik
