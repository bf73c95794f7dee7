// SPDX-License-Identifier: GPL-3.0-or-later
// The PID-to-OTV chain: a PID-bin image becomes the OTV image of a Matrix-family box.
#pragma once

#include "console/console.h"
#include "run/chain.h"
#include "run/run_state.h"

namespace brovik {

ChainResult run_pid_to_otv_chain(RunState& run, Console& console);

}  // namespace brovik
