// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/problem_lines.h"

#include <algorithm>
#include <utility>

namespace brovik {

namespace {

void write_line(Console& console, const ProblemLine& line) {
  console.text(line.before);
  // A line made from plain text has no name, so the path output is skipped for it.
  if (!line.name.empty()) console.path(line.name);
  console.text(line.after);
  console.line_end();
}

}  // namespace

void write_problem_line(RunResults& run, Console& console, std::string_view text) {
  write_problem_line(run, console, ProblemLine(std::string(text)));
}

void write_problem_line(RunResults& run, Console& console, ProblemLine line) {
  write_line(console, line);
  // The line is moved into the record only after it has been written, as the move may empty it.
  run.problems.written.push_back(std::move(line));
}

// The count marks a prefix of the record: lines added later lie beyond it and stay unhidden until
// the next call.
void hide_problem_lines(RunResults& run) { run.problems.hidden = run.problems.written.size(); }

void repeat_hidden_problem_lines(Console& console, const RunResults& run) {
  const auto& written = run.problems.written;
  const auto hidden_end = written.begin() + static_cast<std::ptrdiff_t>(run.problems.hidden);
  for (auto it = written.begin(); it != hidden_end; ++it) {
    // A line is written only if it is its own first match: hidden lines A, B, A give A, B.
    // write_line does not record, so repeating leaves the list as it is.
    if (std::find(written.begin(), it, *it) == it) write_line(console, *it);
  }
}

}  // namespace brovik
