// SPDX-License-Identifier: GPL-3.0-or-later
// The program as started from a shell: the menus without arguments, the
// command line with them. main() is only this call, so that a test program
// can run the same with a file-system seam of its own installed.
#pragma once

namespace brovik {

int run_program(int argc, char** argv);

}  // namespace brovik
