// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/problem_lines.h"

#include <algorithm>

namespace brovik {

void write_problem_line(RunResults& run, Console& console, std::string_view text) {
  console.line(text);
  run.problems.written.emplace_back(text);
}

void hide_problem_lines(RunResults& run) { run.problems.hidden = run.problems.written.size(); }

void repeat_hidden_problem_lines(Console& console, const RunResults& run) {
  const auto& written = run.problems.written;
  const auto hidden_end = written.begin() + static_cast<std::ptrdiff_t>(run.problems.hidden);
  for (auto it = written.begin(); it != hidden_end; ++it) {
    if (std::find(written.begin(), it, *it) == it) console.line(*it);
  }
}

}  // namespace brovik
