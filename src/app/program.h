// SPDX-License-Identifier: GPL-3.0-or-later
// brovik as started from a shell: the menus without arguments, the command
// line with them (app/command_line.h: the program's convert and edit, the
// inspector's check and list). The editor's program (the server of
// `brovik edit`, a program of its own so that no other run of brovik
// carries the server) is a command line of its own (editor_main.cpp).
// main() is only this call, so that a test program can run the same with a
// file-system seam of its own installed. Both programs run inside
// app/program_guard.h.
#pragma once

namespace brovik {

int run_program(int argc, char** argv);

}  // namespace brovik
