// SPDX-License-Identifier: GPL-3.0-or-later
// Brovik: converts the channel settings of satellite receivers between the
// OTV-bin and PID-bin settings images. Started without arguments in the
// folder that holds the settings files, it makes every choice in two menus;
// with arguments it is a command line tool (`brovik convert`, `brovik check`,
// `brovik list`).
#include "app/program.h"

int main(int argc, char** argv) { return brovik::run_program(argc, argv); }
