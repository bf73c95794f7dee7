// The first stages of the re-targeting and FakeONID chains: each turns an
// OTV-bin image into an unfinished OTV image for the chosen target (checks
// zero), to be finished by otv_word_check, otv_byte_sum and otv_byte_check.
#pragma once

#include <string>

#include "console/console.h"
#include "io/stage.h"
#include "run/run_state.h"

namespace brovik {

// Checks the source's signature (position 2), length byte (position 6; 0xD4
// marks a Matrix S embedded Conax / SX source) and, in sources longer than
// 1,154,011 bytes, the marker byte; takes the count block into the tally;
// writes the target's header, the body cut to the target's layout (service
// numbers renumbered for Conax / GSX targets) and the target's trailer.
StageStatus retarget_otv_image(RunState& run, Console& console, const std::string& input,
                               const std::string& output);

// Writes the standard layout (the later one for layout_rev 1) with a new
// header and trailer, lists every transponder's ONID and TSID and replaces
// missing or clashing network ids by substitute ones. A failed check stops
// all further reading and writing.
StageStatus retarget_with_fake_onids(RunState& run, Console& console, const std::string& input,
                                     const std::string& output);

}  // namespace brovik
