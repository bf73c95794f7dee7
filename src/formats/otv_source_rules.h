// SPDX-License-Identifier: GPL-3.0-or-later
// The tests the readers of an OTV-bin source make of it (source_rules.h):
// the extraction for Easy (source 1, target 1), the re-targeting reader
// (source 1, targets 2-13), the FakeONID reader (source 3) and the v7.1
// builder (target 14). Each reader's rows stand in the order it makes its
// tests.
#pragma once

#include <array>

#include "formats/otv_layout.h"
#include "formats/pid_layout.h"
#include "formats/source_rules.h"

namespace brovik::otv {

// Every reader refuses a source shorter than the smallest OTV image (the
// later layout) before it reads anything.
inline constexpr std::uint32_t kLeastSourceSize = kLaterSize;  // 115,372

inline constexpr std::array<SourceRule, 15> kSourceRules = {{
    // The extraction for Easy: a failed test ends all reading and writing;
    // in the header the output keeps its bytes up to the failing offset.
    {Chain::otv_to_easy,
     SourceTest::least_size,
     SourcePlace::opening,
     0,
     kLeastSourceSize,
     SourceFault::fehler_6_too_short,
     {}},
    {Chain::otv_to_easy, SourceTest::byte, SourcePlace::header, kSignature1Offset, kSignature1, SourceFault::fehler_1,
     "Offset 1 ist #, nicht 0x34"},
    {Chain::otv_to_easy, SourceTest::byte, SourcePlace::header, kLengthLowOffset, kLengthLowStandard,
     SourceFault::fehler_2, "Offset 5 ist #, nicht 0xCC"},
    // A 401st transponder record has no room in the PID image: the records
    // before it are written.
    {Chain::otv_to_easy,
     SourceTest::records,
     SourcePlace::transponders,
     kTransponderAreaOffset,
     pid::kTransponderSlots,
     SourceFault::fehler_4_transponders,
     {}},
    // The trailer's signature, tested after the transponder table and the
    // count fields are written.
    {Chain::otv_to_easy, SourceTest::byte, SourcePlace::tables, kTrailerSignatureOffset, kTrailerSignature,
     SourceFault::fehler_3, "Offset 115411 ist #, nicht 0x45"},

    // The re-targeting reader: its tests do not stop the walk; the image is
    // written in full whatever they find.
    {Chain::retarget,
     SourceTest::least_size,
     SourcePlace::opening,
     0,
     kLeastSourceSize,
     SourceFault::fehler_6_too_short,
     {}},
    {Chain::retarget, SourceTest::byte, SourcePlace::header, kSignature1Offset, kSignature1, SourceFault::fehler_1,
     "Offset 1 ist #, nicht 0x34"},
    // The Conax / SX length byte marks a Matrix S with embedded Conax or SX
    // software: taken, and it clears a failed signature test.
    {Chain::retarget, SourceTest::byte, SourcePlace::header, kLengthLowOffset, kLengthLowStandard,
     SourceFault::fehler_2, "Offset 5 ist #, nicht 0xCC oder 0xD4", SourceQuirk::also_value, kLengthLowConax,
     "   Quelle: Matrix S embedded Conax / SX", "nimmt sie an, als \"Matrix S embedded Conax / SX\""},
    // A Conax / SX target takes a zero marker, which clears a failure found
    // before.
    {Chain::retarget,
     SourceTest::marker,
     SourcePlace::tail,
     kLongSourceMarkerOffset,
     kLongSourceMarker,
     SourceFault::fehler_4,
     "Markierungsbyte #, nicht 0x45",
     SourceQuirk::blank_for_conax,
     0,
     {},
     "nimmt sie nur f\xFCr die Ziele 6, 11 und 12 an (Markierungsbyte #), sonst %"},

    // The FakeONID reader: a failed test ends all reading and writing; the
    // header is written before its length byte is tested.
    {Chain::fake_onid,
     SourceTest::least_size,
     SourcePlace::opening,
     0,
     kLeastSourceSize,
     SourceFault::fehler_6_too_short,
     {}},
    {Chain::fake_onid, SourceTest::byte, SourcePlace::header, kLengthLowOffset, kLengthLowStandard,
     SourceFault::fake_onid_fehler_2, "Offset 5 ist #, nicht 0xCC"},
    {Chain::fake_onid, SourceTest::marker, SourcePlace::tail, kLongSourceMarkerOffset, kLongSourceMarker,
     SourceFault::fake_onid_fehler_3, "Markierungsbyte #, nicht 0x45"},

    // The v7.1 builder reads the standard layout only: a failed test
    // refuses the source before anything is written.
    {Chain::v71,
     SourceTest::least_size,
     SourcePlace::opening,
     0,
     kLeastSourceSize,
     SourceFault::fehler_6_too_short,
     {}},
    {Chain::v71, SourceTest::byte, SourcePlace::header, kSignature1Offset, kSignature1, SourceFault::fehler_1,
     "Offset 1 ist #, nicht 0x34"},
    {Chain::v71, SourceTest::byte, SourcePlace::header, kLengthLowOffset, kLengthLowStandard, SourceFault::fehler_2,
     "Offset 5 ist #, nicht 0xCC"},
}};

// Each reader's rows.
inline constexpr auto kEasyRules = rules_of<kSourceRules, Chain::otv_to_easy>();
inline constexpr auto kRetargetRules = rules_of<kSourceRules, Chain::retarget>();
inline constexpr auto kFakeOnidRules = rules_of<kSourceRules, Chain::fake_onid>();
inline constexpr auto kV71Rules = rules_of<kSourceRules, Chain::v71>();

}  // namespace brovik::otv
