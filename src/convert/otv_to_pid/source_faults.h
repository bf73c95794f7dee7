// SPDX-License-Identifier: GPL-3.0-or-later
// The faults the OTV-to-Easy extraction finds in its OTV source, and the one
// line it prints for each.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/otv_layout.h"

namespace brovik {

// A source shorter than the smallest OTV image (the later layout) is
// refused before anything is read.
inline constexpr std::int64_t kLeastEasySourceSize = otv::kLaterSize;  // 115,372

enum class EasySourceFault : std::uint8_t {
  signature,              // offset 1 is not 0x34
  length_byte,            // offset 5 is not 0xCC
  trailer_signature,      // offset 115,411 is not 0x45
  too_many_transponders,  // a 401st transponder record: the PID image has 400 slots
  too_short,              // fewer bytes than kLeastEasySourceSize
};

inline constexpr std::array<std::string_view, 5> kEasySourceFaultLines = {
    "  fehler=1",
    "  fehler=2",
    "  fehler=3",
    "  fehler=4 (mehr als 400 Transponder)",
    "  fehler=6 (File zu kurz)",
};

constexpr std::string_view fault_line(EasySourceFault fault) {
  return kEasySourceFaultLines[static_cast<std::size_t>(fault)];
}

}  // namespace brovik
