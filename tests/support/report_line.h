// The result line that ends a report, for the reports' tests.
#pragma once

#include <string>

#include "doubles/recording_console.h"
#include "run/run_state.h"

namespace brovik::test {

// The last line the report writes: its result line, or "" when it shows none.
inline std::string last_result_line(void (*report)(Console&, const RunState&), const RunState& run) {
  RecordingConsole c;
  report(c, run);
  const std::string& out = c.output();
  const std::size_t end = out.size() - 1;
  const std::size_t start = out.rfind('\n', end - 1) + 1;
  const std::string line = out.substr(start, end - start);
  return line.rfind("   ->", 0) == 0 ? line : "";
}

}  // namespace brovik::test
