// SPDX-License-Identifier: GPL-3.0-or-later
// The Astra rule of the OTV-to-Easy conversion. In a source with at least
// one transponder on Astra 19,2°E, a service with one of the first list's
// values B and a value A (signed) below kAstraTvALimit becomes type 9 (and
// is counted as an Astra TV service); a service with one of the second
// list's values B and value A kAstraTypeOneA becomes type 1. The lists share
// no value B, so at most one of the two applies.
#pragma once

#include <array>
#include <cstdint>

namespace brovik {

inline constexpr std::array<std::uint16_t, 4> kAstraTvValuesB = {898, 10, 189, 51};
inline constexpr std::int16_t kAstraTvALimit = 12;
inline constexpr std::uint8_t kAstraTvType = 9;  // the type the rule writes
inline constexpr std::array<std::uint16_t, 6> kAstraTypeOneValuesB = {7, 1, 2, 3, 4, 5};
inline constexpr std::uint16_t kAstraTypeOneA = 8;
inline constexpr std::uint8_t kAstraTypeOne = 1;  // digital TV

static_assert([] {
  for (const std::uint16_t b : kAstraTvValuesB)
    for (const std::uint16_t c : kAstraTypeOneValuesB)
      if (b == c) return false;
  return true;
}());

}  // namespace brovik
