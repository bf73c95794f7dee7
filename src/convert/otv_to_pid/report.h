// SPDX-License-Identifier: GPL-3.0-or-later
// The report of the OTV-to-Easy chain, written after a clearing of the window.
#pragma once

#include "console/console.h"
#include "run/reports.h"
#include "run/run_state.h"

namespace brovik {

// The four counts, the checks, the service types and the result line, then
// the problem lines that a clear hid.
void write_easy_report(Console& console, const RunState& run, TargetFile target);

}  // namespace brovik
