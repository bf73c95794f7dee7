// SPDX-License-Identifier: GPL-3.0-or-later
// The OTV-to-Easy chain: an OTV-bin image becomes "Easy.bin".
#pragma once

#include "console/console.h"
#include "run/chain.h"
#include "run/run_state.h"

namespace brovik {

ChainResult run_otv_to_easy_chain(RunState& run, Console& console);

}  // namespace brovik
