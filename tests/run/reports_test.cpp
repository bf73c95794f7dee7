// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/reports.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "doubles/recording_console.h"
#include "io/stage.h"
#include "run/status_line.h"

namespace brovik {
namespace {

// Pins the exact text of the report: check sums as hex, signed counts, status lines and the line
// that names the target file. The writers print to a RecordingConsole and the whole output is
// compared, so spaces and newlines count too. The tests set RunState values directly and run no
// stage. In hex4 the higher bits drop out: 74565 is 0x12345 and gives 2345.
TEST(Hex4, ShowsTheLow16BitsAsFourUpperCaseDigits) {
  EXPECT_EQ(hex4(74565), "2345");
  EXPECT_EQ(hex4(65536 + 43981), "ABCD");
  EXPECT_EQ(hex4(15), "000F");
  EXPECT_EQ(hex4(0), "0000");
  EXPECT_EQ(hex4(0xFFFFFFFF), "FFFF");
}

// The wordings differ for output_not_created alone, *.bin against TEMP. The umlauts are single
// bytes written as hex escapes; such an escape takes in every hex digit that follows, so it ends
// here because n and s are none.
TEST(StatusLine, EachStatusHasItsLineInBothWordings) {
  struct Case {
    StageStatus status;
    Wording wording;
    const char* line;
  } cases[] = {
      {StageStatus::ok, Wording::file, "   bin OK\n"},
      {StageStatus::ok, Wording::temp, "   bin OK\n"},
      {StageStatus::input_missing, Wording::file, "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n"},
      {StageStatus::input_missing, Wording::temp, "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n"},
      {StageStatus::output_not_created, Wording::file, "   *** keine *.bin im Arbeitsverzeichnis ***\n"},
      {StageStatus::output_not_created, Wording::temp, "   *** keine TEMP im Arbeitsverzeichnis ***\n"},
      {StageStatus::write_failed, Wording::file, "   *** Schreibfehler - File unvollst\xE4ndig, gel\xF6scht ***\n"},
      {StageStatus::write_failed, Wording::temp, "   *** Schreibfehler - File unvollst\xE4ndig, gel\xF6scht ***\n"},
  };
  for (const Case& c : cases) {
    // Recorded lines pile up in a RunState, so each row needs a new one for the check below to
    // find at most one line.
    RunState run;
    RecordingConsole con;
    write_status_line(run, con, c.status, c.wording);
    EXPECT_EQ(con.output(), c.line);
    // Every line but "bin OK" is a problem line: its text is recorded.
    const std::string text = std::string(c.line).substr(0, std::string(c.line).size() - 1);
    EXPECT_EQ(run.problems.written,
              c.status == StageStatus::ok ? std::vector<ProblemLine>{} : std::vector{ProblemLine(text)});
  }
}

TEST(ReportLines, CountsShowSignedAndChecksShowFourHexDigits) {
  RunState run;
  // A count is a high byte, then a low byte, read as a signed 16-bit number: {0x01, 0x00} is 256
  // and {0xFF, 0xFF} is -1.
  run.tally.transponder_count = {0x00, 0x03};
  run.tally.service_count = {0x01, 0x00};
  run.tally.tv_list_count = {0xFF, 0xFF};  // high byte 0x80 or more shows negative
  run.tally.radio_list_count = {0x00, 0x04};
  // Both sums need more than 16 bits, and the report shows the low 16: 0x12345 becomes 0x2345 and
  // 0x1ABCD becomes 0xABCD.
  run.word_sum = 74565;
  run.byte_sum = 0x1ABCD;
  RecordingConsole c;
  four_count_lines(c, run);
  check_lines(c, run);
  EXPECT_EQ(c.output(),
            "   Transponder:  3\n"
            "   Service:      256\n"
            "   TV-Liste:     -1\n"
            "   Radio-Liste:  4\n"
            "   WordCheck:    0x2345\n"
            "   ByteCheck:    0xABCD\n");
}

TEST(ReportLines, ResultLineOfTheTargetOrNone) {
  // An empty line in the target gives no output, whatever became of the file. With the flag after
  // the line false, the text about not working yet is added and the file state does not matter.
  // Otherwise not_written replaces the line with a warning.
  struct Case {
    ChainTarget target;
    TargetFile file;
    const char* shown;
  } cases[] = {
      {{true, "McZap.bin", "   -> McZap.bin <-", true, {}}, TargetFile::written, "   -> McZap.bin <-\n"},
      // The file the stage writes, not the name the result line gives it.
      {{true, "Matrix70w.bin", "   -> Matrix70.bin <-", true, {}},
       TargetFile::not_written,
       "   *** Matrix70w.bin nicht geschrieben ***\n"},
      // A target that does not work yet keeps its line.
      {{true, "Conax.bin", "   -> Conax.bin <-", false, {}},
       TargetFile::written,
       "   -> Conax.bin <- funktioniert noch nicht!!!\n"},
      {{true, "Conax.bin", "   -> Conax.bin <-", false, {}},
       TargetFile::not_written,
       "   -> Conax.bin <- funktioniert noch nicht!!!\n"},
      // No line for the target, none in its place.
      {{true, "", "", true, {}}, TargetFile::written, ""},
      {{true, "", "", true, {}}, TargetFile::not_written, ""},
  };
  for (const Case& c : cases) {
    RecordingConsole con;
    write_result_line(con, c.target, c.file);
    EXPECT_EQ(con.output(), c.shown) << c.target.file;
  }
  // Both calls share one console, so the output also shows that each adds just its own line.
  RecordingConsole con;
  write_target_line(con, "   -> Easy.bin <-", "Easy.bin", TargetFile::not_written);
  write_target_line(con, "   -> Easy.bin <-", "Easy.bin", TargetFile::written);
  EXPECT_EQ(con.output(), "   *** Easy.bin nicht geschrieben ***\n   -> Easy.bin <-\n");
}

TEST(ReportLines, TheTargetFileIsWrittenOnlyWhenItsStageReturnedOk) {
  EXPECT_EQ(target_file_after(StageStatus::ok), TargetFile::written);
  // A stage that failed must not have its file announced as finished, so these statuses all give
  // not_written.
  for (const StageStatus s : {StageStatus::input_missing, StageStatus::output_not_created, StageStatus::write_failed,
                              StageStatus::read_failed})
    EXPECT_EQ(target_file_after(s), TargetFile::not_written);
}

}  // namespace
}  // namespace brovik
