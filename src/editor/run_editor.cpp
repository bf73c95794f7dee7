// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/run_editor.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <thread>

#include "editor/http_server.h"
#include "editor/session.h"
#include "editor/token.h"
#include "inspect/texts.h"
#include "io/interrupt.h"
#include "run/interrupts.h"

namespace brovik::editor {

namespace {

// The signals that end the editor, unless they were ignored when it
// started (under nohup): those stay ignored. SIGUSR1 is the page's
// "Beenden", sent by the server to the waiting main thread.
struct Waiting {
  sigset_t set;      // what the main thread waits for (blocked in every thread)
  sigset_t ending;   // of them, the ones a child gets back at their default
};

Waiting wait_for_signals() {
  Waiting w;
  sigemptyset(&w.set);
  sigemptyset(&w.ending);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction found {};
    sigaction(sig, nullptr, &found);
    if (found.sa_handler == SIG_IGN) continue;
    sigaddset(&w.set, sig);
    sigaddset(&w.ending, sig);
  }
  sigaddset(&w.set, SIGUSR1);
  sigaddset(&w.ending, SIGUSR1);
  // Before any thread starts, so that all of them hold the signals back.
  pthread_sigmask(SIG_BLOCK, &w.set, nullptr);
  return w;
}

}  // namespace

int run_editor(const std::string& file, int port, const std::string& brovik, TerminalConsole& console) {
  // The server's threads work one after another under the model's lock:
  // one heap for all of them keeps the memory of one answer for the next,
  // where a heap per thread would hold each thread's largest answer.
  mallopt(M_ARENA_MAX, 1);
  const std::string shown = inspect::shown_file_name(file, console.utf8());
  const Waiting waiting = wait_for_signals();
  auto fail = [&console](const std::string& line) {
    console.flush();
    console.error_line(line);
    return kEditorExitUsage;
  };

  const std::optional<std::string> token = new_token();
  if (!token) return fail("brovik edit: das System gibt keine Zufallszahlen f\xFCr das Token");
  Session session(waiting.ending, brovik);
  if (const std::string why = session.open(file); !why.empty()) return fail("brovik edit: " + shown + ": " + why);

  const pthread_t main_thread = pthread_self();
  std::atomic<bool> quit{false};
  HttpServer server(session, *token, [&quit, main_thread] {
    quit = true;
    pthread_kill(main_thread, SIGUSR1);
  });
  const int bound = server.bind(port);
  if (bound < 0)
    return fail("brovik edit: Port " + std::to_string(port) + " auf 127.0.0.1 ist belegt oder nicht erlaubt");

  console.line("   Brovik-Editor: http://127.0.0.1:" + std::to_string(bound) + "/?t=" + *token + " (Strg-C beendet)");
  console.flush();

  std::thread serving([&server] { server.serve(); });
  int sig = 0;
  for (;;) {
    if (sigwait(&waiting.set, &sig) != 0) continue;
    if (sig != SIGUSR1 || quit) break;  // a SIGUSR1 from elsewhere is not "Beenden"
  }
  // A conversion under way ends as it would in a shell on the signal (on
  // "Beenden": on SIGTERM), so that one waiting for the folder's lock does
  // not keep the editor from ending.
  session.signal_child(sig == SIGUSR1 ? SIGTERM : sig);
  server.stop();
  serving.join();

  if (session.dirty()) console.error_line("   \xC4nderungen nicht gespeichert");
  console.flush();
  if (sig != SIGUSR1) {
    // A save cut short leaves no file of its own behind.
    remove_own_files();
    end_by_signal(sig);
  }
  return 0;
}

}  // namespace brovik::editor
