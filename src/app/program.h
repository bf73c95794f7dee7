// SPDX-License-Identifier: GPL-3.0-or-later
// The programs as started from a shell. `brovik`: the menus without
// arguments, the command line with them. The editor's program (the server
// of `brovik edit`, a program of its own so that no other run of brovik
// loads the server's libraries): the command line alone, with its own
// commands. main() is only one of these calls, so that a test program can
// run the same with a file-system seam of its own installed.
//
// Both ignore SIGPIPE and SIGXFSZ (a write then fails, and says so), and
// end a run whose memory runs out (std::bad_alloc) with
// "   *** zu wenig Arbeitsspeicher - abgebrochen ***" on standard error and
// exit status 1, after removing the files the run made (an older target
// stays as it was); also where even the exception cannot be made, through
// a terminate handler.
#pragma once

#include <span>

#include "inspect/command_line.h"

namespace brovik {

// brovik: the menus, or the command line with program_commands().
int run_program(int argc, char** argv);

// A program that is a command line only, with `commands` before the
// inspector's own; without arguments one line on the error channel and
// exit status 2.
int run_program(int argc, char** argv, std::span<const inspect::Command> commands);

}  // namespace brovik
