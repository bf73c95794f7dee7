// SPDX-License-Identifier: GPL-3.0-or-later
// The opening screen and the two menus.
#pragma once

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

// Banner, description, notice, the source menu and its prompt " Enter -> ".
void write_opening_screen(Console& console);
// Clear, banner, the target menu (no "alle" line for source 3) and its prompt.
void write_target_menu(RunState& run, Console& console);

}  // namespace brovik
