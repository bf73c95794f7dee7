// SPDX-License-Identifier: GPL-3.0-or-later
// The console texts that every run shows, as the tests expect them
// (Windows-1252; a clear is one form feed when the output is not a terminal).
#pragma once

#include <string>

namespace brovik::test {

inline constexpr char kClear = '\x0c';
extern const std::string kBanner;  // the banner line, without its line end

// Opening screen and source menu, up to and including the prompt " Enter -> ".
std::string opening_screen();
// The target menu for a source number: clear, banner, ..., "   Enter -> ",
// without the blank line written after the answer.
std::string target_menu(int source_format);
// Both menus as a run shows them for the given source, including the blank
// line after the target answer: opening_screen() + target_menu(s) + "\n".
std::string menus(int source_format);
// The clear of a chain: form feed, banner, blank line.
std::string cleared();
// The closing "        end" (no line end).
inline const std::string kEnd = "        end";

}  // namespace brovik::test
