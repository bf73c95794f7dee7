// SPDX-License-Identifier: GPL-3.0-or-later
// The counter of the FakeONID chain in the tally: the substitutions made,
// shown by its report as a signed 32-bit count.
#pragma once

#include <cstdint>

#include "run/run_state.h"

namespace brovik {

enum class FakeOnidCount : std::uint8_t {
  fake_onids,  // ONIDs replaced by a FakeONID
  end
};
static_assert(static_cast<std::size_t>(FakeOnidCount::end) <= kChainCounters);

}  // namespace brovik
