// SPDX-License-Identifier: GPL-3.0-or-later
// The v7.1 chain: an OTV-bin image becomes "MAX_71.bin".
#pragma once

#include "console/console.h"
#include "run/chain.h"
#include "run/run_state.h"

namespace brovik {

ChainResult run_v71_chain(RunState& run, Console& console);

}  // namespace brovik
