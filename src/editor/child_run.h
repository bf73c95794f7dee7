// SPDX-License-Identifier: GPL-3.0-or-later
// Runs another program to its end, as the editor runs `brovik convert` for
// a conversion from the page: in a given folder, with its standard output
// and error collected into one log (in the order written), nothing on its
// standard input, and the signals that the editor holds back for itself
// (Ctrl-C and the like) back at their default action, so that the child
// ends on them as it would in a shell.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

namespace brovik::editor {

struct ChildRun {
  bool started = false;
  std::string why_not;   // German, when it did not start
  int exit_status = -1;  // when it ended by itself
  int signal = 0;        // when a signal ended it
  std::string log;       // its standard output and error, at most kMaxLog bytes
};

inline constexpr std::size_t kMaxLog = std::size_t{4} << 20;

// `program` is the file to run, `args` its words from its name on.
// `environment` replaces, NAME=value each, the variables of these names in
// the editor's own.
// While it runs, `running` (when given) holds its process id, else 0.
ChildRun run_child(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                   const std::vector<std::string>& environment, const sigset_t& defaults,
                   std::atomic<pid_t>* running = nullptr);

}  // namespace brovik::editor
