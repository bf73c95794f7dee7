// The reports of the re-targeting and FakeONID chains, written where the
// cursor stands.
#pragma once

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

// The list, network, transponder, service, bouquet and satellite counts,
// the checks and the line of the chain's target.
void write_retarget_report(Console& console, const RunState& run);
// The satellite count, the four counts, the FakeONIDs, the checks and the
// line of the chain's target.
void write_fake_onid_report(Console& console, const RunState& run);

}  // namespace brovik
