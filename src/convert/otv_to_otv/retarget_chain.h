// The re-targeting chain: an OTV-bin image of one Matrix-family box becomes that of another.
#pragma once

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

void run_retarget_chain(RunState& run, Console& console);

}  // namespace brovik
