// SPDX-License-Identifier: GPL-3.0-or-later
// The report of the PID-to-OTV chain, written after a clearing of the window.
#pragma once

#include "console/console.h"
#include "run/reports.h"
#include "run/run_state.h"

namespace brovik {

// The four counts, no bouquets, the checks and the line of the chain's
// target (none for 60 typed in place of a row), then the
// problem lines that a clear hid.
void write_pid_report(Console& console, const RunState& run, TargetFile target);

}  // namespace brovik
