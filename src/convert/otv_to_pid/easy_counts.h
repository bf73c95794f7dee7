// SPDX-License-Identifier: GPL-3.0-or-later
// The counters of the OTV-to-Easy chain in the tally. The Easy report shows
// them as signed 16-bit counts.
#pragma once

#include <cstdint>

#include "run/run_state.h"

namespace brovik {

enum class EasyCount : std::uint8_t {
  service_type_1,  // converted services of final type 1 (digital TV)
  service_type_2,  //   2 (digital radio)
  service_type_3,  //   3 (teletext)
  service_type_4,  //   4 (NVOD reference)
  astra_tv,        // services that the Astra rule retyped to 9; shown with type 1
  end
};
static_assert(static_cast<std::size_t>(EasyCount::end) <= kChainCounters);

// The counter of a service type 1..4.
constexpr EasyCount service_type_count(std::uint8_t type) {
  return static_cast<EasyCount>(static_cast<std::uint8_t>(EasyCount::service_type_1) + type - 1);
}

}  // namespace brovik
