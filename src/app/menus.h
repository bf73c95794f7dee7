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

// When the two answers select no chain (formats/target_table.h), one line
// that says why and what to choose instead, from the target table:
// - a source number that selects none: "   Quelle 5 gibt es nicht - Quelle
//   1 (OTV-bin) oder 2 (PID-bin) w\xE4hlen" (the sources the menu shows);
// - target 0: "   Ziel 0 gibt es nicht - Ziel 2-13 w\xE4hlen";
// - a target no chain of the source takes: "   Quelle 6 hat kein Ziel 3 -
//   Ziel 2, 7, 9 oder 13 w\xE4hlen";
// with the targets the source is offered (`brovik convert` names the same).
// Nothing when a chain runs (the same-format answer included), and for a
// target number without a row but 0, which "   Eingabefehler!" answers.
void write_why_nothing_ran(const RunSelections& run, Console& console);

}  // namespace brovik
