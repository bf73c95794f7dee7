// SPDX-License-Identifier: GPL-3.0-or-later
// The first stage of the v7.1 chain: an OTV-bin image (standard layout) and
// the settings block of "Default7.bin" become the v7.1 settings image,
// complete but for its two checks.
#pragma once

#include "run/stage.h"

namespace brovik {

// Walks the OTV-bin image region by region, a record at a time, and writes
// the v7.1 image: the new
// header, the service slots rearranged (the list ends at the first record
// whose name starts with a zero byte, or after 1,999 records; zero slots fill
// the table), the first 300 transponder records rearranged, the first 11,114
// bytes of "Default7.bin", the count block with 9 bouquets and 29
// satellites, and the new trailer. A template that is missing or short gets
// its warning; then, as for one of only zeros, two lines say that MAX_71.bin
// holds zeros there and what to do. Shows the structure summary and the
// service list, and copies the source's counts into the tally. A source of
// the later layout's size or more that is shorter than a full image gives a
// shorter output; a record it ends within is handled as far as it goes. A
// read that fails ends the stage.
//
// Before it writes or shows anything the stage makes its tests of the
// source (formats/otv_source_rules.h): that it has at least 115,372 bytes,
// that its offset 1 is 0x34 and its offset 5 0xCC. The first test that
// fails writes its fault line and raises source_invalid, and the output
// stays empty. The status is still ok.
void build_max71_structure_stage(StageContext& stage);
inline constexpr Stage build_max71_structure{build_max71_structure_stage, {}, clear_source_verdict};

}  // namespace brovik
