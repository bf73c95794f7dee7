// SPDX-License-Identifier: GPL-3.0-or-later
// The row of the target menu that a run's selections stand for: the
// inverse of the mapping of the typed target number.
#pragma once

#include <cstdint>

#include "run/run_state.h"

namespace brovik {

// 2..13 for the OTV targets (Matrix, McZap, Matrix 6.7, JSTV, Conax and
// their later releases, the Gx boxes, Matrix CW); 0 for every other
// target code, and for target code 60 typed in place of a row number.
// Selections the menu never sets are read by their target code first:
// model_variant counts only for target code 2, layout_rev only for 2, 4
// and 5, ca_variant only for 60.
std::uint8_t target_menu_row(const RunState& run);

}  // namespace brovik
