// SPDX-License-Identifier: GPL-3.0-or-later
// The whole run: opening screen, both menus, the chains the choices select,
// and the closing line.
#pragma once

#include <optional>

#include "console/console.h"
#include "run/chain.h"
#include "run/run_state.h"

namespace brovik {

// Exit codes.
inline constexpr int kExitOk = 0;               // a chain ran and succeeded
inline constexpr int kExitFailed = 1;           // a chain ran and did not succeed
inline constexpr int kExitNothingRan = 2;       // no chain ran
inline constexpr int kExitInvalidNumber = 106;  // a menu answer that is not a number

// The exit status after the chain that ran: kExitNothingRan when none ran,
// kExitFailed when it did not succeed, else kExitOk.
int exit_status(std::optional<ChainResult> ran);

// Runs the chain that the run's selections choose (source_format and the
// typed target number, target_row) by the target table: at most one.
// Writes "   Quell- und Zielformat gleich!!" and "   Eingabefehler!" where
// the choices call for them. Returns the exit status of the chain that ran.
int run_chosen_chains(RunState& run, Console& console);

// The menu run, from the opening screen to "        end"; returns its exit
// code: kExitInvalidNumber for a menu answer that is not a number, else
// that of run_selections.
int run_brovik(RunState& run, Console& console);

// What follows the two menu answers (source_format, and the typed target
// number in target_row): run_chosen_chains and "        end". Returns the
// exit status of run_chosen_chains. The menus and `brovik convert` both end
// here. When the memory runs out (std::bad_alloc), the files the run made
// are removed while it still holds the folder, and the exception goes on
// to the program's top (app/program.h), which says so.
int run_selections(RunState& run, Console& console);

}  // namespace brovik
