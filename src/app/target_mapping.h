// Turns the typed target number into target_code, model_variant,
// layout_rev and ca_variant.
#pragma once

#include <cstdint>

#include "run/run_state.h"

namespace brovik {

// Menu numbers and target codes with a meaning of their own.
inline constexpr std::uint8_t kTargetEasy = 1;
inline constexpr std::uint8_t kTargetMatrix = 2;
inline constexpr std::uint8_t kTargetMcZap = 3;
inline constexpr std::uint8_t kTargetMatrix67 = 4;
inline constexpr std::uint8_t kTargetJstv = 5;
inline constexpr std::uint8_t kTargetMatrixV71 = 14;
inline constexpr std::uint8_t kTargetConaxGsx = 60;

// Sets model_variant, layout_rev, ca_variant and target_code from the low
// 8 bits of the typed number (already in target_code). Returns true when
// the typed number selects the v7.1 chain.
bool map_target_number(RunState& run);

}  // namespace brovik
