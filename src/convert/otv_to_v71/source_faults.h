// SPDX-License-Identifier: GPL-3.0-or-later
// The faults the v7.1 builder finds in its OTV source, and the one line it
// prints for each. It tests the size, then the signature and the length
// byte, and stops at the first that fails, before it writes anything.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/otv_layout.h"

namespace brovik {

// A source shorter than the smallest OTV image (the later layout) is
// refused before anything is read.
inline constexpr std::int64_t kLeastV71SourceSize = otv::kLaterSize;  // 115,372

enum class V71SourceFault : std::uint8_t {
  signature,    // offset 1 is not 0x34
  length_byte,  // offset 5 is not 0xCC (the standard layout, which the builder reads)
  too_short,    // fewer bytes than kLeastV71SourceSize
};

inline constexpr std::array<std::string_view, 3> kV71SourceFaultLines = {
    "  fehler=1",
    "  fehler=2",
    "  fehler=6 (File zu kurz)",
};

constexpr std::string_view fault_line(V71SourceFault fault) {
  return kV71SourceFaultLines[static_cast<std::size_t>(fault)];
}

}  // namespace brovik
