// SPDX-License-Identifier: GPL-3.0-or-later
// The re-targeting chain: an OTV-bin image of one Matrix-family box becomes that of another.
#pragma once

#include "console/console.h"
#include "run/chain.h"
#include "run/run_state.h"

namespace brovik {

ChainResult run_retarget_chain(RunState& run, Console& console);

}  // namespace brovik
