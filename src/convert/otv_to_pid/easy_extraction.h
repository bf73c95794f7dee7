// SPDX-License-Identifier: GPL-3.0-or-later
// The first stage of the OTV-to-Easy chain: reads an OTV settings image and
// writes the unfinished PID settings image (header, transponder table,
// counts, service table), listing the transponders and services on the
// console as it goes.
#pragma once

#include "run/stage.h"

namespace brovik {

// The source's tests are those of formats/otv_source_rules.h. A source
// shorter than the smallest OTV image (115,372 bytes) is refused before
// anything is read: its fault line, source_invalid, an empty output. Every
// other source is walked twice, 115,420 bytes each time whatever its size
// (the bytes past its end read as zero). The first walk tests the
// signature bytes (offsets 1, 5 and 115,411), writes the rewritten header,
// one 20-byte record per transponder up to the first record with satellite
// code 0, the zero padding of the transponder table and the count fields;
// the second walk writes one 52-byte record per service up to the first
// later record of type 0 or the 2,000th record. A failed test (also of a
// 401st transponder) writes its fault line, raises source_invalid and ends
// all reading and writing.
void extract_otv_for_easy_stage(StageContext& stage);
inline constexpr Stage extract_otv_for_easy{extract_otv_for_easy_stage, {}, clear_source_verdict};

}  // namespace brovik
