// SPDX-License-Identifier: GPL-3.0-or-later
// The faults the two re-targeting readers find in their OTV sources, and the
// one line each prints for them. The readers check different bytes, and
// their lines differ.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/otv_layout.h"

namespace brovik {

// Both readers refuse a source shorter than the smallest OTV image (the
// later layout) before they read anything.
inline constexpr std::int64_t kLeastReaderSourceSize = otv::kLaterSize;  // 115,372

// The re-targeting reader. Its checks do not stop the walk; a source too
// short is not walked at all.
enum class RetargetSourceFault : std::uint8_t {
  signature,    // offset 1 is not 0x34
  length_byte,  // offset 5 is neither 0xCC nor 0xD4
  marker,       // the marker byte of a large source is not 0x45 (nor 0 for a Conax / GSX target)
  too_short,    // fewer bytes than kLeastReaderSourceSize
};

inline constexpr std::array<std::string_view, 4> kRetargetSourceFaultLines = {
    "  fehler=1",
    "  fehler=2",
    "  fehler=4",
    "  fehler=6 (File zu kurz)",
};

constexpr std::string_view fault_line(RetargetSourceFault fault) {
  return kRetargetSourceFaultLines[static_cast<std::size_t>(fault)];
}

// The FakeONID reader. Its checks end all reading and writing.
enum class FakeOnidSourceFault : std::uint8_t {
  length_byte,  // offset 5 is not 0xCC
  marker,       // the marker byte of a large source is not 0x45
  too_short,    // fewer bytes than kLeastReaderSourceSize
};

inline constexpr std::array<std::string_view, 3> kFakeOnidSourceFaultLines = {
    "  Fehler=2",
    "  Fehler=3",
    "  fehler=6 (File zu kurz)",
};

constexpr std::string_view fault_line(FakeOnidSourceFault fault) {
  return kFakeOnidSourceFaultLines[static_cast<std::size_t>(fault)];
}

}  // namespace brovik
