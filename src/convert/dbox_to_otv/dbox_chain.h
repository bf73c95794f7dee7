// SPDX-License-Identifier: GPL-3.0-or-later
// The dbox chain: a dbox service list is exported into "tmp.dvb".
#pragma once

#include "console/console.h"
#include "run/chain.h"
#include "run/run_state.h"

namespace brovik {

ChainResult run_dbox_chain(RunState& run, Console& console);

}  // namespace brovik
