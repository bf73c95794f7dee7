// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/interrupts.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

#include "io/interrupt.h"

namespace brovik {

namespace {

constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCount = static_cast<int>(sizeof kCaught / sizeof kCaught[0]);

// The actions found when the handler was installed, to put back after the
// chain. Process state, like the handler itself: it belongs to the
// interrupt exception of io/interrupt.h.
struct SavedActions {
  bool installed = false;
  struct sigaction found[kCount];
};
SavedActions saved;

// Ends the process by the signal's default action (async-signal-safe).
// SIGQUIT's would write a core file into the working folder: the run has
// cleaned up, so the process ends by the signal without one.
void raise_by_default(int sig) {
  if (sig == SIGQUIT) {
    const struct rlimit no_core {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, sig);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(sig);
}

// The first signal is noted; the run comes to its end in its ordinary
// flow. A second one ends it at once by its default action, after deleting
// the own files (unlink is async-signal-safe; the list is fixed storage).
extern "C" void note_signal(int sig) {
  if (caught_interrupt() == 0) {
    note_interrupt(sig);
    return;
  }
  remove_own_files();
  raise_by_default(sig);
}

}  // namespace

void catch_interrupts(Console& console) {
  console.go_quiet_when(interrupt_flag());
  if (saved.installed) return;
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  for (const int sig : kCaught) sigaddset(&action.sa_mask, sig);
  // No SA_RESTART: a read or write that waits returns with EINTR, so that
  // the stage sees the signal at once.
  action.sa_flags = 0;
  for (int i = 0; i < kCount; ++i) {
    sigaction(kCaught[i], nullptr, &saved.found[i]);
    if (saved.found[i].sa_handler == SIG_IGN) continue;  // ignored at the start: stays so
    sigaction(kCaught[i], &action, nullptr);
  }
  saved.installed = true;
}

void end_if_interrupted(Console& console) {
  const int sig = caught_interrupt();
  if (sig == 0) return;
  // The own files go first. The console has shown nothing since the
  // signal; what it held goes out as far as standard output takes it at
  // once, and so does the line on standard error: nobody may be reading
  // them (the console waits for neither after an interrupt).
  remove_own_files();
  console.flush();
  console.error_line("   *** Abgebrochen - Temp-Files gel\xF6scht ***");
  end_by_signal(sig);
}

void end_by_signal(int sig) {
  raise_by_default(sig);
  _exit(128 + sig);  // not reached: the default action of the signals caught here ends the process
}

void end_chain_interrupts(Console& console) {
  end_if_interrupted(console);
  if (!saved.installed) return;
  for (int i = 0; i < kCount; ++i) sigaction(kCaught[i], &saved.found[i], nullptr);
  saved.installed = false;
}

}  // namespace brovik
