// The faults the two re-targeting readers find in their OTV sources, and the
// one line each prints for them. The readers check different bytes, and
// their lines differ.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brovik {

// The re-targeting reader. Its checks do not stop the walk.
enum class RetargetSourceFault : std::uint8_t {
  signature,    // offset 1 is not 0x34
  length_byte,  // offset 5 is neither 0xCC nor 0xD4
  marker,       // the marker byte of a large source is not 0x45 (nor 0 for a Conax / GSX target)
};

inline constexpr std::array<std::string_view, 3> kRetargetSourceFaultLines = {
    "  fehler=1",
    "  fehler=2",
    "  fehler=4",
};

constexpr std::string_view fault_line(RetargetSourceFault fault) {
  return kRetargetSourceFaultLines[static_cast<std::size_t>(fault)];
}

// The FakeONID reader. Its checks end all reading and writing.
enum class FakeOnidSourceFault : std::uint8_t {
  length_byte,  // offset 5 is not 0xCC
  marker,       // the marker byte of a large source is not 0x45
};

inline constexpr std::array<std::string_view, 2> kFakeOnidSourceFaultLines = {
    "  Fehler=2",
    "  Fehler=3",
};

constexpr std::string_view fault_line(FakeOnidSourceFault fault) {
  return kFakeOnidSourceFaultLines[static_cast<std::size_t>(fault)];
}

}  // namespace brovik
