// SPDX-License-Identifier: GPL-3.0-or-later
// The report of the v7.1 chain, written after a clearing of the window.
#pragma once

#include "console/console.h"
#include "run/reports.h"
#include "run/run_state.h"

namespace brovik {

// The four counts against the image's maxima, the fixed bouquet and
// satellite counts, the checks and the result line, then the problem lines
// that a clear hid and a blank line.
void write_v71_report(Console& console, const RunState& run, TargetFile target);

}  // namespace brovik
