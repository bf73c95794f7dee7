// SPDX-License-Identifier: GPL-3.0-or-later
// What an interrupt (SIGINT, SIGTERM, SIGHUP during a chain) needs to know
// at the lowest level: whether one came, and which files this run has
// created and still owns.
//
// The design: the signal handler (run/interrupts.h) does nothing but
// note_interrupt(), which stores the signal number in a volatile
// sig_atomic_t. Everything else happens in the program's ordinary flow, where
// any call is safe: once an interrupt is noted, ByteStream opens, reads and
// writes nothing more (its file calls fail, so the stage under way comes to
// its end at once), the console shows nothing more, and the chain's next
// check (after a stage, at the chain's end) deletes the files listed here,
// says so and ends the process by the signal. A read or write that waits
// (a slow disk) returns with EINTR, as the handler is installed without
// SA_RESTART, and ByteStream then looks at the flag instead of retrying.
//
// The list of owned files is this process's one other piece of mutable
// state besides the flag (the documented exception to keeping all state in
// the run state, which the io layer cannot see). It is a fixed array of
// fixed-size names, so that it would stay valid even if read by a handler.
// A file is on it from its creation by a stage until it is handed over (a
// target renamed to its name) or deleted: the incomplete file being written
// and the temporary files tmp.bin and bin.tmp. A complete target and the
// user's files are never on it. Each name is listed with the device and
// inode of the file created, and is deleted only while it still leads to
// that file: another program's file put under the name since is left.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>

namespace brovik {

// Notes the signal; the only call a signal handler makes. Async-signal-safe.
void note_interrupt(int sig) noexcept;
// The signal noted, or 0.
int caught_interrupt() noexcept;
// Forgets a noted signal (for tests that note one).
void clear_interrupt() noexcept;
// The flag itself, for a console to fall silent by (Console::go_quiet_when).
const volatile std::sig_atomic_t* interrupt_flag() noexcept;

// Puts a file this run has just created on the list, with the device and
// inode of the file (a name longer than the list holds, or a full list, is
// not put on it).
void note_own_file(const std::string& path, std::uint64_t device, std::uint64_t inode) noexcept;
// Takes it off again: it was handed over or deleted.
void forget_own_file(const std::string& path) noexcept;
// Deletes every file on the list that is still there under its name, and
// empties the list.
void remove_own_files() noexcept;
// Whether the file is on the list.
bool is_own_file(const std::string& path) noexcept;

}  // namespace brovik
