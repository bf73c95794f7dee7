// SPDX-License-Identifier: GPL-3.0-or-later
// The built program on a fresh 80x25 pseudo-terminal: what it shows, as the
// terminal got it (line ends CR LF, a clear as the terminal's sequence),
// the keys typed and its exit code.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_brovik.h"

namespace brovik::test {

// The clear sequence of the terminal.
inline const std::string kTerminalClear = "\x1b[H\x1b[2J";

class PseudoTerminal {
 public:
  // Starts brovik in `dir` on a fresh 80x25 pseudo-terminal, with the
  // locale variable given (LANG=C.UTF-8 by default) and the arguments.
  explicit PseudoTerminal(const std::string& dir, const std::string& locale = "LANG=C.UTF-8",
                          const std::string& binary = brovik_binary(), const std::vector<std::string>& more_env = {},
                          std::vector<std::string> args = {}) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      std::vector<std::string> vars = {locale, "TERM=xterm", "PATH=/usr/bin:/bin"};
      vars.insert(vars.end(), more_env.begin(), more_env.end());
      std::vector<char*> envp;
      for (auto& v : vars) envp.push_back(v.data());
      envp.push_back(nullptr);
      std::string bin = binary;
      std::vector<char*> argv = {bin.data()};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execve(bin.c_str(), argv.data(), envp.data());
      _exit(127);
    }
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0 && master_ >= 0; }

  // Reads until `text` has appeared after offset `from` of everything shown,
  // or the terminal closes, or nothing comes for ten seconds.
  bool wait_for(const std::string& text, std::size_t from = 0) {
    while (shown_.find(text, from) == std::string::npos) {
      if (!read_some()) return false;
    }
    return true;
  }
  // Reads until the program has closed the terminal.
  void wait_for_close() {
    while (read_some()) {
    }
  }
  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  int exit_code() {
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& shown() const { return shown_; }
  // The terminal's settings as `stty -g` shows them.
  std::string stty() const {
    const std::string command = std::string("stty -g < ") + ptsname(master_);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
    pclose(pipe);
    return out;
  }
  // Reads what comes until the file exists (or ten seconds pass).
  bool wait_for_file(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
      if (access(path.c_str(), F_OK) == 0) return true;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        char buf[4096];
        const ssize_t r = read(master_, buf, sizeof buf);
        if (r > 0) shown_.append(buf, static_cast<std::size_t>(r));
      }
    }
    return false;
  }

 private:
  bool read_some() {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return false;
    char buf[4096];
    const ssize_t r = read(master_, buf, sizeof buf);
    if (r <= 0) return false;  // EIO once the program has ended
    shown_.append(buf, static_cast<std::size_t>(r));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string shown_;
};

}  // namespace brovik::test
