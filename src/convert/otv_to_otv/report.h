// SPDX-License-Identifier: GPL-3.0-or-later
// The reports of the re-targeting and FakeONID chains, written where the
// cursor stands.
#pragma once

#include "console/console.h"
#include "run/reports.h"
#include "run/run_state.h"

namespace brovik {

// The list, network, transponder, service, bouquet and satellite counts,
// the checks and the line of the chain's target, then the problem lines
// that a clear hid.
void write_retarget_report(Console& console, const RunState& run, TargetFile target);
// The satellite count, the four counts, the FakeONIDs, the checks and the
// line of the chain's target, then the problem lines that a clear hid.
void write_fake_onid_report(Console& console, const RunState& run, TargetFile target);

}  // namespace brovik
