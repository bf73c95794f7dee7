// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik convert [--von FORMAT] --nach ZIEL DATEI`: one conversion without
// the menus, for scripts. It runs what the menus run for the same answers
// (run_selections), in the current folder, with the same files and the
// same exit status. Its output is the menu run's from where the name
// prompt stands, without the prompt and without any clear (and the banner
// line and blank line a clear brings), so that nothing is hidden and
// nothing is written twice; it ends with a line end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "inspect/command_line.h"

namespace brovik {

// The commands the program adds to the inspector's command line.
std::span<const inspect::Command> program_commands();

// The source number (1, 2, 3, 6) of a --von value: otv, pid, fakeonid, dbox.
std::optional<std::uint8_t> source_named(std::string_view name);
// The target menu's row (1..14) of a --nach value: its number or its name.
std::optional<std::uint8_t> target_named(std::string_view name);

}  // namespace brovik
