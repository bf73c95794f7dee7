// The PID-to-OTV chain: a PID-bin image becomes the OTV image of a Matrix-family box.
#pragma once

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

void run_pid_to_otv_chain(RunState& run, Console& console);

}  // namespace brovik
