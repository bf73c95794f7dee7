// SPDX-License-Identifier: GPL-3.0-or-later
// The counters of the dbox chain in the tally, shown by its report as
// signed 16-bit counts. The export sets them to 0 when it starts.
#pragma once

#include <cstdint>

#include "run/run_state.h"

namespace brovik {

enum class DboxCount : std::uint8_t {
  tv,        // exported services of type 1
  radio,     //   of type 2
  nvod,      //   of type 4
  services,  // every exported service, also of another type
  end
};
static_assert(static_cast<std::size_t>(DboxCount::end) <= kChainCounters);

}  // namespace brovik
