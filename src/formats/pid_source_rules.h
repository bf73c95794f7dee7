// SPDX-License-Identifier: GPL-3.0-or-later
// The tests the PID-to-OTV builder makes of its PID-bin source
// (source_rules.h), in the order it makes them. A failed test ends the
// builder's reading and writing; in the header the image keeps its bytes
// up to the failing offset.
#pragma once

#include <array>

#include "formats/otv_layout.h"
#include "formats/pid_layout.h"
#include "formats/source_rules.h"

namespace brovik::pid {

inline constexpr std::array<SourceRule, 6> kSourceRules = {{
    // A source shorter than a PID image is refused before anything is read.
    {Chain::pid_to_otv,
     SourceTest::least_size,
     SourcePlace::opening,
     0,
     kImageSize,
     SourceFault::fehler_6_too_short,
     {}},
    {Chain::pid_to_otv, SourceTest::byte, SourcePlace::header, kSignature1Offset, kSignature1, SourceFault::fehler_1,
     "Offset 1 ist #, nicht 0x34"},
    {Chain::pid_to_otv, SourceTest::byte, SourcePlace::header, kLengthLowOffset, kLengthLow, SourceFault::fehler_2,
     "Offset 5 ist #, nicht 0x9A"},
    {Chain::pid_to_otv, SourceTest::byte, SourcePlace::header, kModelOffset, kModel, SourceFault::fehler_3,
     "Modellbyte #, nicht 0x01"},
    // Counts the tables of the OTV image have no room for, tested as the
    // counts are read, after the whole header is written.
    {Chain::pid_to_otv,
     SourceTest::count,
     SourcePlace::counts,
     kTransponderCountOffset,
     kTransponderSlots,
     SourceFault::fehler_4_transponders,
     {}},
    {Chain::pid_to_otv,
     SourceTest::count,
     SourcePlace::counts,
     kServiceCountOffset,
     otv::kServiceSlots,
     SourceFault::fehler_5_services,
     {}},
}};

inline constexpr auto kBuilderRules = rules_of<kSourceRules, Chain::pid_to_otv>();

}  // namespace brovik::pid
