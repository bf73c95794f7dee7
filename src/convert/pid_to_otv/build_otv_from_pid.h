// SPDX-License-Identifier: GPL-3.0-or-later
// The first stage of the PID-to-OTV chain: builds an unfinished OTV settings
// image from a PID settings image and the satellite template "Default.bin".
#pragma once

#include "run/stage.h"

namespace brovik {

// Reads the PID image twice, a field or record at a time: the first walk
// writes the header and the service table, the second the transponder
// records, the satellite table copied from "Default.bin", the zero area,
// the count block and the trailer. The image's WordCheck slot holds zero
// and its ByteCheck slot the source's two ByteCheck bytes; the finishing
// stages store both checks. Nothing after the tables is read.
//
// The header's length and model bytes, the length of the zero area, the
// zero bytes before the trailer and the trailer's format bytes are those of
// the chain's target (run.target).
//
// The source's tests are those of formats/pid_source_rules.h. A source
// shorter than a PID image is refused before the stage shows or writes
// anything: its fault line, source_invalid, an empty output. A source that
// fails a signature test, or whose counts exceed the tables (more than 400
// transponders or 2,000 services), gets the test's fault line, raises
// source_invalid and leaves only the header bytes up to the failing offset
// (the whole header after a count); the status is still ok. Leaves the source's four
// counts in the tally. A read that fails ends the stage (status
// read_failed).
void build_otv_from_pid_stage(StageContext& stage);
inline constexpr Stage build_otv_from_pid{build_otv_from_pid_stage, {}, clear_source_verdict};

}  // namespace brovik
