// The dbox chain: a dbox service list is exported into "tmp.dvb".
#pragma once

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

void run_dbox_chain(RunState& run, Console& console);

}  // namespace brovik
