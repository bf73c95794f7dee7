// SPDX-License-Identifier: GPL-3.0-or-later
// The report of the PID-to-OTV chain.
#include "convert/pid_to_otv/report.h"

#include <gtest/gtest.h>

#include "doubles/recording_console.h"
#include "run/chain.h"
#include "run/problem_lines.h"
#include "support/report_line.h"

namespace brovik {
namespace {

// Fills a RunState by hand and compares the console text of write_pid_report, so no conversion has
// to run. Each test picks a target row through select before it asks for the report, because the
// result line depends on the target the run has taken. The text is then read from a recording
// console or cut down by last_result_line. One test also sends a problem line through a clear
// first, to see that the run carries it into the report.
Count16 count(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF)}; }

// The typed row, and the target the chain takes for it.
void select(RunState& run, std::uint8_t typed) {
  run.target_row = typed;
  take_target(run, Chain::pid_to_otv);
}

TEST(PidReport, ShowsCountsChecksAndTheResultLine) {
  RunState run;
  run.tally.transponder_count = count(3);
  run.tally.service_count = count(12);
  run.tally.tv_list_count = count(0xFFFF);  // high byte 0x80 or more shows negative
  run.tally.radio_list_count = count(4);
  // 74565 is 0x12345, and the byte sum below is 0x1ABCD. Both need more than 16 bits, and the
  // report shows just the low four hex digits: 0x2345 and 0xABCD.
  run.word_sum = 74565;
  run.byte_sum = 0x1ABCD;
  select(run, 3);
  RecordingConsole c;
  write_pid_report(c, run, TargetFile::written);
  // The bouquet count was not set above, so its line shows the 0 of a fresh RunState.
  EXPECT_EQ(c.output(),
            "   Transponder:  3\n"
            "   Service:      12\n"
            "   TV-Liste:     -1\n"
            "   Radio-Liste:  4\n"
            "   Bouquets:     0\n"
            "   WordCheck:    0x2345\n"
            "   ByteCheck:    0xABCD\n"
            "\n"
            "   -> McZap.bin <-\n");
}

TEST(PidReport, ResultLineFollowsTheTarget) {
  // The line when the target file was written, and when it was not.
  struct Case {
    std::uint8_t typed;
    const char* line;
    // Rows 6, 11 and 12 have the same text here as in line: the "funktioniert noch nicht" notice
    // stands whether or not the file was written.
    const char* not_written;
  } cases[] = {
      {2, "   -> Matrix65.bin <-", "   *** Matrix65.bin nicht geschrieben ***"},
      {3, "   -> McZap.bin <-", "   *** McZap.bin nicht geschrieben ***"},
      {4, "   -> Matrix69.bin <-", "   *** Matrix69.bin nicht geschrieben ***"},
      {8, "   -> Matrix69.bin <-", "   *** Matrix69.bin nicht geschrieben ***"},
      {10, "   -> JSTV.bin <-", "   *** JSTV.bin nicht geschrieben ***"},
      {9, "   -> Action.bin <-", "   *** Action.bin nicht geschrieben ***"},
      {13, "   -> Matrix35.bin <-", "   *** Matrix35CW.bin nicht geschrieben ***"},
      {6, "   -> Conax.bin <- funktioniert noch nicht!!!", "   -> Conax.bin <- funktioniert noch nicht!!!"},
      {11, "   -> GSX_2MB.bin <- funktioniert noch nicht!!!", "   -> GSX_2MB.bin <- funktioniert noch nicht!!!"},
      {12, "   -> GSX_4MB.bin <- funktioniert noch nicht!!!", "   -> GSX_4MB.bin <- funktioniert noch nicht!!!"},
      {60, "", ""},  // 60 typed directly
  };
  for (const Case& c : cases) {
    RunState run;
    select(run, c.typed);
    EXPECT_EQ(test::last_result_line(write_pid_report, run), c.line) << int(c.typed);
    EXPECT_EQ(test::last_result_line(write_pid_report, run, TargetFile::not_written), c.not_written) << int(c.typed);
  }
}

TEST(PidReport, TheProblemsAClearHidFollowTheResultLineOrStandWhereItWouldStand) {
  // McZap, and 60 typed directly, which has no result line.
  for (const std::uint8_t typed : {3, 60}) {
    RunState run;
    select(run, typed);
    RecordingConsole c;
    write_problem_line(run, c, "   *** Default.bin fehlt oder ist zu kurz ***");
    clear_with_banner(run, c);
    // Drops what has been printed so far. A problem line found below can then only come from what
    // the run kept, not from its first printing.
    c.clear_output();
    write_pid_report(c, run, TargetFile::written);
    const std::string result = typed == 3 ? "   -> McZap.bin <-\n" : "";
    // Starting at ByteCheck leaves the count lines out of the comparison. No sum was set, hence
    // 0x0000.
    EXPECT_EQ(c.output().substr(c.output().find("ByteCheck")),
              "ByteCheck:    0x0000\n\n" + result + "   *** Default.bin fehlt oder ist zu kurz ***\n");
  }
}

}  // namespace
}  // namespace brovik
