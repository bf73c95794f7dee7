// SPDX-License-Identifier: GPL-3.0-or-later
// The first stages of the re-targeting and FakeONID chains: each turns an
// OTV-bin image into an unfinished OTV image for the chosen target (checks
// zero), to be finished by otv_word_check, otv_byte_sum and otv_byte_check.
// Their tests of the source are in formats/otv_source_rules.h. Both refuse
// a source shorter than the smallest OTV image (115,372 bytes) before they
// read anything: its fault line, source_invalid, an empty output.
#pragma once

#include "run/stage.h"

namespace brovik {

// Tests the source's signature (offset 1), length byte (offset 5; 0xD4
// marks a Matrix S embedded Conax / SX source) and, in sources longer than
// 1,154,011 bytes, the marker byte; takes the count block into the tally;
// writes the header, the body and the trailer of the chain's target
// (run.target): the body with the target's inserted zero bytes and cut,
// and its services numbered afresh where the target says so.
void retarget_otv_image_stage(StageContext& stage);
inline constexpr Stage retarget_otv_image{retarget_otv_image_stage, {}, clear_source_verdict};

// Writes the header, the body (with the cut of the later layout) and the
// trailer of the chain's target (run.target), lists every transponder's
// ONID and TSID and replaces missing or clashing network ids by substitute
// ones. A failed check stops all further reading and writing.
void retarget_with_fake_onids_stage(StageContext& stage);
// Its start: the source counts as sound, no ONID is substituted yet.
void start_fake_onids(RunResults& results);
inline constexpr Stage retarget_with_fake_onids{retarget_with_fake_onids_stage, {}, start_fake_onids};

}  // namespace brovik
