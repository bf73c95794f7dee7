// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_brovik.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

namespace brovik::test {

namespace {
// Runs a program in a child process with its standard streams on pipes, feeds it the typed text
// and collects both outputs until they close or the time limit passes. The run functions differ
// only in the binary, arguments and disturbance they pass on; each ends in run_with, which forks,
// prepares the child and then serves all three pipes from one poll loop in the parent. Output,
// exit code and a timeout flag come back in a RunResult.
constexpr std::chrono::seconds kTimeLimit{60};
}  // namespace

std::string brovik_binary() { return BROVIK_BINARY; }
std::string slow_brovik_binary() { return BROVIK_SLOW_BINARY; }

RunResult run_brovik(const std::string& dir, const std::string& typed, const std::vector<std::string>& env) {
  return run_brovik_args(dir, {}, env, typed);
}

namespace {
RunResult run_with(const std::string& binary, const std::string& dir, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, const std::string& typed, const Disturbance& disturbance);
}  // namespace

RunResult run_brovik_args(const std::string& dir, const std::vector<std::string>& args,
                          const std::vector<std::string>& env, const std::string& typed) {
  return run_program(BROVIK_BINARY, dir, args, env, typed);
}

RunResult run_program(const std::string& binary, const std::string& dir, const std::vector<std::string>& args,
                      const std::vector<std::string>& env, const std::string& typed) {
  return run_with(binary, dir, args, env, typed, {});
}

RunResult run_disturbed(const std::string& dir, const std::string& typed, const std::vector<std::string>& env,
                        const Disturbance& disturbance) {
  return run_with(disturbance.binary.empty() ? std::string(BROVIK_BINARY) : disturbance.binary, dir, disturbance.args,
                  env, typed, disturbance);
}

namespace {

RunResult run_with(const std::string& binary, const std::string& dir, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, const std::string& typed, const Disturbance& disturbance) {
  std::signal(SIGPIPE, SIG_IGN);  // the program may end before it has read all typed input
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // The program starts as a shell would start it: default dispositions
    // (this runner ignores SIGPIPE) and no blocked signals.
    for (int sig = 1; sig < NSIG; ++sig) std::signal(sig, SIG_DFL);
    // Must follow the reset loop, which would undo it. An ignored signal stays ignored across
    // execve, so the program really starts with it.
    for (const int sig : disturbance.ignored) std::signal(sig, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // The originals go once they are duplicated: a child that kept its own copy of in_pipe[1]
    // would never see the end of its input.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    // _exit, not exit, so that the forked copy neither runs the test program's exit handlers nor
    // flushes its buffered output a second time.
    if (chdir(dir.c_str()) != 0) _exit(127);
    // The test's own variables win over the defaults.
    std::vector<std::string> vars = env;
    for (const std::string def : {"LC_ALL=C", "PATH=/usr/bin:/bin"}) {
      // The name keeps its "=", so "PATH=" is matched by "PATH=/opt" but not by "PATHS=/opt".
      const std::string name = def.substr(0, def.find('=') + 1);
      bool set = false;
      for (const std::string& v : env) set = set || v.rfind(name, 0) == 0;
      if (!set) vars.push_back(def);
    }
    std::vector<char*> envp;
    // envp points into the strings of vars, so vars must not change from here to execve.
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string bin = binary;
    std::vector<std::string> words = args;
    std::vector<char*> argv = {bin.data()};
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execve(bin.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // The parent drops the child's ends. While it held a write end of an output pipe, reading that
  // pipe would never report end of file.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // A blocking write of a long text could stall while the program itself waits for its full output
  // pipe to be emptied; neither side would move again.
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  RunResult result;
  std::size_t written = 0;
  bool in_open = true;
  if (typed.empty()) {
    close(in_pipe[1]);
    in_open = false;
  }
  bool out_open = true, err_open = true;
  char buf[65536];
  // A program that hangs is killed after the runner's own time limit.
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  // With no file to wait for, the signal counts as sent, so none is sent and poll may sleep for
  // all the time left.
  bool signalled = disturbance.signal_when.empty();
  while (out_open || err_open) {
    if (!signalled && access(disturbance.signal_when.c_str(), F_OK) == 0) {
      kill(pid, disturbance.signal);
      signalled = true;
    }
    pollfd fds[3];
    int n = 0;
    int out_i = -1, err_i = -1, in_i = -1;
    if (out_open) { fds[n] = {out_pipe[0], POLLIN, 0}; out_i = n++; }
    if (err_open) { fds[n] = {err_pipe[0], POLLIN, 0}; err_i = n++; }
    if (in_open) { fds[n] = {in_pipe[1], POLLOUT, 0}; in_i = n++; }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Until the signal is sent, the file it waits for is looked for every 10 ms.
    const int wait_ms = signalled ? static_cast<int>(left.count()) : std::min(10, static_cast<int>(left.count()));
    const int ready = left.count() <= 0 ? 0 : poll(fds, static_cast<nfds_t>(n), wait_ms);
    // A short poll that ran out only means looking for the file again; the time limit is not
    // reached yet.
    if (ready == 0 && !signalled && left.count() > 0) continue;
    if (ready <= 0) {
      kill(pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    if (in_i >= 0 && (fds[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t w = write(in_pipe[1], typed.data() + written, typed.size() - written);
      if (w > 0) written += static_cast<std::size_t>(w);
      // Any error but a full pipe, such as EPIPE after the program has ended, gives up the rest of
      // the input; the loop goes on collecting output.
      if (w < 0 && errno != EAGAIN) written = typed.size();
      if (written >= typed.size()) {
        close(in_pipe[1]);
        in_open = false;
      }
    }
    if (out_i >= 0 && (fds[out_i].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t r = read(out_pipe[0], buf, sizeof buf);
      // Bytes still in the pipe are read even after a hang-up; only a read that returns none ends
      // the stream.
      if (r > 0) result.out.append(buf, static_cast<std::size_t>(r)); else out_open = false;
    }
    if (err_i >= 0 && (fds[err_i].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t r = read(err_pipe[0], buf, sizeof buf);
      if (r > 0) result.err.append(buf, static_cast<std::size_t>(r)); else err_open = false;
    }
  }
  if (in_open) close(in_pipe[1]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal is reported as a shell does, 128 plus its number: SIGKILL (9) gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

}  // namespace brovik::test
