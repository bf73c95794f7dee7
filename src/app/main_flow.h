// The whole run: opening screen, both menus, the one chain the choices
// select, and the closing line.
#pragma once

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

// Exit codes.
inline constexpr int kExitOk = 0;             // after "        end"
inline constexpr int kExitInvalidNumber = 106;  // a menu answer that is not a number

// The menu run, from the opening screen to "        end".
int run_brovik(RunState& run, Console& console);

// What follows the two menu answers (source_format, and the typed target
// number in target_code): the mapping of the target number, the chain it
// selects (the v7.1 chain within the mapping), "   Eingabefehler!" where
// due and "        end". Returns the run's exit status. The menus and
// `brovik convert` both end here.
int run_selections(RunState& run, Console& console);

}  // namespace brovik
