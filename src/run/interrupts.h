// SPDX-License-Identifier: GPL-3.0-or-later
// Interrupts during a chain: SIGINT, SIGTERM, SIGHUP and SIGQUIT.
//
// While a chain's stages run (from its first stage to its end), the four
// signals are caught; at the menus and at the prompts they keep the action
// they had when the program started (nothing is to be cleaned up there),
// and a signal that was ignored then (nohup, a background job's SIGINT)
// stays ignored throughout.
//
// The handler only notes the signal (io/interrupt.h explains the design):
// the stage under way then reads and writes nothing more and comes to its
// end, and the chain's next check, end_if_interrupted(), does the rest in
// the program's ordinary flow: it deletes the files this run created and
// still owns (tmp.bin, bin.tmp and the incomplete target under its
// temporary name; never a complete target, never a file the user gave),
// sends on what the console holds and writes
// "   *** Abgebrochen - Temp-Files gelöscht ***" on the error channel
// through the console (in the locale's encoding), both only as far as the
// channels take them at once, and ends the process by the signal with its
// default action, so that a shell sees 130, 143, 129 or 131 (SIGQUIT
// without a core file: the run has cleaned up). A console write
// that the signal interrupts is not tried again, so a run whose output
// nobody reads (a full pipe) ends all the same. A second signal ends the
// run at once with its default action, after deleting the own files.
#pragma once

#include "console/console.h"

namespace brovik {

// Catches the four signals from now on unless they were ignored at the
// program's start, and lets the console fall silent when one comes.
// Idempotent: a chain's every stage calls it.
void catch_interrupts(Console& console);

// After a chain: when a signal was noted, cleans up and ends the process as
// described above (no return); else puts back the signals' actions.
void end_chain_interrupts(Console& console);

// At a check during a chain: when a signal was noted, cleans up and ends
// the process as described above (no return); else nothing.
void end_if_interrupted(Console& console);

// Ends the process by the signal with its default action (a shell sees
// 128 + sig), whatever its action and the thread's mask were; no return.
[[noreturn]] void end_by_signal(int sig);

}  // namespace brovik
