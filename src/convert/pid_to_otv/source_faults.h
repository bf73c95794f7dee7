// SPDX-License-Identifier: GPL-3.0-or-later
// The faults the PID-to-OTV builder finds in its PID source, and the one
// line it prints for each.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/pid_layout.h"

namespace brovik {

// A source shorter than a PID image is refused before anything is read.
inline constexpr std::int64_t kLeastPidSourceSize = pid::kImageSize;  // 112,042

enum class PidSourceFault : std::uint8_t {
  signature,              // offset 1 is not 0x34
  length_byte,            // offset 5 is not 0x9A
  model_byte,             // offset 7 is not 0x01
  too_many_transponders,  // the transponder count is above 400
  too_many_services,      // the service count is above 2,000
  too_short,              // fewer bytes than kLeastPidSourceSize
};

inline constexpr std::array<std::string_view, 6> kPidSourceFaultLines = {
    "  fehler=1",
    "  fehler=2",
    "  fehler=3",
    "  fehler=4 (mehr als 400 Transponder)",
    "  fehler=5 (mehr als 2000 Services)",
    "  fehler=6 (File zu kurz)",
};

constexpr std::string_view fault_line(PidSourceFault fault) {
  return kPidSourceFaultLines[static_cast<std::size_t>(fault)];
}

}  // namespace brovik
