// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the typed target number into target_code, model_variant,
// layout_rev and ca_variant.
#pragma once

#include <cstdint>

#include "run/run_state.h"

namespace brovik {

// Sets model_variant, layout_rev, ca_variant and target_code from the low
// 8 bits of the typed number (already in target_code). Returns true when
// the typed number selects the v7.1 chain.
bool map_target_number(RunState& run);

}  // namespace brovik
