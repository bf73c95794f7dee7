// The reports that end the chains. The v7.1, Easy and PID reports follow a
// clearing of the window, which the chain does; the others are written where
// the cursor stands.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

// Low 16 bits of a value as four upper-case hexadecimal digits.
std::string hex4(std::uint32_t value);

void write_v71_report(Console& console, const RunState& run);
void write_easy_report(Console& console, const RunState& run);
void write_pid_report(Console& console, const RunState& run);
void write_dbox_report(Console& console, const RunState& run);
void write_retarget_report(Console& console, const RunState& run);
void write_fake_onid_report(Console& console, const RunState& run);

}  // namespace brovik
