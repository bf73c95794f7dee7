// SPDX-License-Identifier: GPL-3.0-or-later
// The description of the OTV image a chain writes, taken once per chain
// from the run's selections and the targets' bytes (otv_targets.h).
#pragma once

#include "formats/otv_targets.h"
#include "run/run_state.h"

namespace brovik {

// Fills run.otv_target for the chain's producer: the row of the target
// menu the selections stand for, its file, header and trailer bytes, and
// the sizes and ranges of its layout. Target code 60 typed in place of a
// row gets the bytes of the Conax row and no file; the re-targeting reader
// then keeps the standard body. Selections for which the producer writes
// no image leave a description without file or bytes.
void describe_otv_target(RunState& run, otv::Producer producer);

}  // namespace brovik
