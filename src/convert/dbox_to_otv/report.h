// SPDX-License-Identifier: GPL-3.0-or-later
// The report of the dbox chain, written where the cursor stands.
#pragma once

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

// The TV, radio, NVOD and service counts of the export.
void write_dbox_report(Console& console, const RunResults& run);

}  // namespace brovik
