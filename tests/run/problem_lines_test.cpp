// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/problem_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/recording_console.h"
#include "run/chain.h"
#include "run/status_line.h"

namespace brovik {
namespace {

// Checks which warnings come back after the screen was cleared. The writers print to a console and
// record problem lines in RunState, a clear marks the lines before it as hidden, and the hidden
// ones can then be printed again. The order of these calls on one RunState decides the outcome.
// The texts here hold no newline, so the expectations add it.
const std::string kMissing = "   *** diese File liegt nicht im Arbeitsverzeichnis ***";
const std::string kNoBin = "   *** keine *.bin im Arbeitsverzeichnis ***";
const std::string kTemplate = "   *** Default.bin fehlt oder ist zu kurz ***";

// Prints to a console of its own, so the result holds the repeated lines alone. A test can ask
// again after further steps on the same run.
std::string repeated(const RunState& run) {
  RecordingConsole c;
  repeat_hidden_problem_lines(c, run);
  return c.output();
}

TEST(ProblemLines, NothingIsRepeatedWhileNoClearHidLines) {
  RunState run;
  RecordingConsole c;
  write_problem_line(run, c, kTemplate);
  write_status_line(run, c, StageStatus::input_missing, Wording::file);
  EXPECT_EQ(c.output(), kTemplate + "\n" + kMissing + "\n");
  EXPECT_EQ(repeated(run), "");
}

TEST(ProblemLines, AClearHidesTheLinesBeforeItAndTheyAreRepeatedOnceEachInTheOrderTheyFirstAppeared) {
  RunState run;
  RecordingConsole c;
  write_status_line(run, c, StageStatus::ok, Wording::file);  // not a problem line
  write_status_line(run, c, StageStatus::input_missing, Wording::file);
  write_problem_line(run, c, kTemplate);
  write_status_line(run, c, StageStatus::input_missing, Wording::file);
  write_status_line(run, c, StageStatus::output_not_created, Wording::file);
  // Four problem lines precede this clear, kMissing twice, so three come back with kMissing first.
  clear_with_banner(run, c);
  EXPECT_EQ(repeated(run), kMissing + "\n" + kTemplate + "\n" + kNoBin + "\n");
}

TEST(ProblemLines, ALineAfterTheLastClearIsRepeatedOnlyWhenAClearHidItBefore) {
  RunState run;
  RecordingConsole c;
  write_status_line(run, c, StageStatus::input_missing, Wording::file);
  clear_with_banner(run, c);
  // Still in sight, but the clear hid the same text: repeated.
  write_status_line(run, c, StageStatus::input_missing, Wording::file);
  // Only after the last clear: not repeated.
  write_problem_line(run, c, kTemplate);
  EXPECT_EQ(repeated(run), kMissing + "\n");
  // A second clear hides the template warning too.
  clear_with_banner(run, c);
  // Both clears hid kMissing, yet it comes back once.
  EXPECT_EQ(repeated(run), kMissing + "\n" + kTemplate + "\n");
}

}  // namespace
}  // namespace brovik
