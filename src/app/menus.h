// SPDX-License-Identifier: GPL-3.0-or-later
// The opening screen and the two menus.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

// Banner, description, notice, the source menu and its prompt " Enter -> ".
void write_opening_screen(Console& console);
// Clear, banner, the target menu (no "alle" line for source 3) and its prompt.
void write_target_menu(RunState& run, Console& console);

// The rows of the target menu, numbered 1 to 14.
inline constexpr std::uint8_t kTargetMenuRows = 14;
// The name of a row of the target menu for `brovik convert --nach`
// ("easy" for 1, ..., "max71" for 14); empty for any other number.
std::string_view target_row_name(std::uint8_t row);

}  // namespace brovik
