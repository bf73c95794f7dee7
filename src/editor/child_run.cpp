// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/child_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Starts a program through posix_spawn and gathers what it writes from a pipe until the pipe ends,
// then waits for it. The helpers prepare the environment and the pointer arrays, and SpawnSetup
// holds the spawn settings until the run returns. Pipe, start and wait failures are reported in
// why_not.
extern char** environ;

namespace brovik::editor {

namespace {

// Without a '=', find gives npos and the whole text is the name.
std::string name_of(const std::string& variable) { return variable.substr(0, variable.find('=')); }

// The editor's environment with the given variables replaced.
std::vector<std::string> child_environment(const std::vector<std::string>& replaced) {
  std::vector<std::string> all;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string variable(*e);
    bool kept = true;
    for (const std::string& r : replaced)
      if (name_of(r) == name_of(variable)) kept = false;
    if (kept) all.push_back(variable);
  }
  all.insert(all.end(), replaced.begin(), replaced.end());
  return all;
}

// The pointers lead into the strings themselves, so `words` must outlive them unchanged. The
// closing null marks the end of the array for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> p;
  for (std::string& w : words) p.push_back(w.data());
  p.push_back(nullptr);
  return p;
}

// Frees both settings on each way out of run_child. A copy would free them twice, so copying is
// ruled out.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace

ChildRun run_child(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                   const std::vector<std::string>& environment, const sigset_t& defaults,
                   std::atomic<pid_t>* running) {
  ChildRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    run.why_not = std::string("keine Pipe: ") + std::strerror(errno);
    return run;
  }
  SpawnSetup setup;
  // The child carries these out in the order added: the pipe must be on 1 and 2 before everything
  // from 3 up is closed.
  posix_spawn_file_actions_addopen(&setup.actions_, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions_, out[1], 1);
  posix_spawn_file_actions_adddup2(&setup.actions_, out[1], 2);
  // Nothing else of the editor's (its sockets) reaches the child.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions_, 3);
  posix_spawn_file_actions_addchdir_np(&setup.actions_, folder.c_str());
  // The child would otherwise inherit the signals blocked in the calling thread.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&setup.attributes_, &none);
  posix_spawnattr_setsigdefault(&setup.attributes_, &defaults);
  // Without these flags the mask and the default signals set above are ignored.
  posix_spawnattr_setflags(&setup.attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> argv_words = args;
  std::vector<std::string> env_words = child_environment(environment);
  std::vector<char*> argv = pointers(argv_words);
  std::vector<char*> envp = pointers(env_words);
  pid_t pid = 0;
  // The error comes back as the result, not in errno.
  const int spawned = posix_spawn(&pid, program.c_str(), &setup.actions_, &setup.attributes_, argv.data(), envp.data());
  // The editor's own writing end must go before the reading starts; while it is open, read would
  // never report the end.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    run.why_not = std::string("nicht gestartet: ") + std::strerror(spawned);
    return run;
  }
  run.started = true;
  if (running != nullptr) *running = pid;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Once the log is full, room is 0 and the rest is read but dropped, so the child does not
    // block on a full pipe. With 4 bytes of room, a read of 100 adds 4.
    const std::size_t room = kMaxLog - run.log.size();
    run.log.append(buffer, std::min(room, static_cast<std::size_t>(n)));
  }
  close(out[0]);
  int status = 0;
  pid_t waited = 0;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  // Until waited for, the id stays the child's (as a zombie): a signal
  // sent by it reaches no other process.
  if (running != nullptr) *running = 0;
  if (waited < 0) {
    run.why_not = std::string("nicht abgewartet: ") + std::strerror(errno);
    return run;
  }
  // Only one of the two applies; the other keeps its start value, -1 or 0.
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace brovik::editor
