// SPDX-License-Identifier: GPL-3.0-or-later
// Problem lines: the status texts other than "   bin OK", the reasons why
// a file could not be opened or created, the warnings about the templates
// and the line naming an installed one. Each is recorded in the run as it is written; a clear
// of the window (clear_with_banner) hides those written before it, and the
// reports write the hidden ones again, so that what went wrong is still in
// sight when the run ends.
#pragma once

#include <string_view>

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

// Writes the text as a line and records it.
void write_problem_line(RunResults& run, Console& console, std::string_view text);
// Writes the line (its name as a path) and records it.
void write_problem_line(RunResults& run, Console& console, ProblemLine line);

// Records that the window is cleared: every problem line so far is hidden.
void hide_problem_lines(RunResults& run);

// Writes, as lines, the problem lines that a clear hid: each distinct text
// once, in the order in which it first appeared (also when the same text
// was written again after the last clear and is still in sight).
void repeat_hidden_problem_lines(Console& console, const RunResults& run);

}  // namespace brovik
