// SPDX-License-Identifier: GPL-3.0-or-later
// The FakeONID chain: an OTV-bin image re-targeted with substitute network ids.
#pragma once

#include "console/console.h"
#include "run/chain.h"
#include "run/run_state.h"

namespace brovik {

ChainResult run_fake_onid_chain(RunState& run, Console& console);

}  // namespace brovik
