// The whole run: opening screen, both menus, the one chain the choices
// select, and the closing line.
#pragma once

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

// Exit codes.
inline constexpr int kExitOk = 0;             // after "        end"
inline constexpr int kExitInvalidNumber = 106;  // a menu answer that is not a number

int run_brovik(RunState& run, Console& console);

}  // namespace brovik
