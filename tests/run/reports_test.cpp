#include "run/reports.h"

#include <gtest/gtest.h>

#include "doubles/recording_console.h"
#include "io/stage.h"
#include "run/status_line.h"

namespace brovik {
namespace {

Count16 count(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF)}; }

TEST(Hex4, ShowsTheLow16BitsAsFourUpperCaseDigits) {
  EXPECT_EQ(hex4(74565), "2345");
  EXPECT_EQ(hex4(65536 + 43981), "ABCD");
  EXPECT_EQ(hex4(15), "000F");
  EXPECT_EQ(hex4(0), "0000");
  EXPECT_EQ(hex4(0xFFFFFFFF), "FFFF");
}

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
    RecordingConsole con;
    write_status_line(con, c.status, c.wording);
    EXPECT_EQ(con.output(), c.line);
  }
}

TEST(Reports, PidReportShowsCountsChecksAndTheResultLine) {
  RunState run;
  run.tally.transponder_count = count(3);
  run.tally.service_count = count(12);
  run.tally.tv_list_count = count(0xFFFF);  // high byte 0x80 or more shows negative
  run.tally.radio_list_count = count(4);
  run.word_sum = 74565;
  run.byte_sum = 0x1ABCD;
  run.target_code = 3;
  RecordingConsole c;
  write_pid_report(c, run);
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

TEST(Reports, EasyReportAddsTheAstraCountIntoTheType1Line) {
  RunState run;
  run.tally.service_type_count = {10, 5, 1, 2};
  run.tally.astra_tv_count = 3;
  RecordingConsole c;
  write_easy_report(c, run);
  EXPECT_EQ(c.output(),
            "   Transponder:  0\n"
            "   Service:      0\n"
            "   TV-Liste:     0\n"
            "   Radio-Liste:  0\n"
            "   WordCheck:    0x0000\n"
            "   ByteCheck:    0x0000\n"
            "\n"
            "   Servicetyp:\n"
            "   Typ1: 13 (digital TV)\n"
            "   Typ2: 5  (digital Radio)\n"
            "   Typ3: 1    (TeleText)\n"
            "   Typ4: 2    (NVOD Ref.)\n"
            "\n"
            "   -> Easy.bin <-\n");
}

TEST(Reports, V71ReportShowsTheFixedMaxima) {
  RunState run;
  run.tally.transponder_count = count(300);
  run.tally.service_count = count(1999);
  run.tally.tv_list_count = count(1500);
  run.tally.radio_list_count = count(499);
  run.word_sum = 1;
  run.byte_sum = 0xBEEF;
  RecordingConsole c;
  write_v71_report(c, run);
  EXPECT_EQ(c.output(),
            "   Transponder:  300 von 300 max.\n"
            "   Service:      1999 von 1999 max.\n"
            "   TV-Liste:     1500\n"
            "   Radio-Liste:  499\n"
            "   Bouquets:      9 von 16 max.\n"
            "   Satelliten:   29 von 29 max.\n"
            "   WordCheck:    0x0001\n"
            "   ByteCheck:    0xBEEF\n"
            "\n"
            "   -> Max_71.bin <-\n"
            "\n");
}

TEST(Reports, DboxReportShowsItsFourCounters) {
  RunState run;
  run.tally.dbox_tv_count = 2;
  run.tally.dbox_radio_count = 1;
  run.tally.dbox_nvod_count = 1;
  run.tally.dbox_service_count = 5;
  RecordingConsole c;
  write_dbox_report(c, run);
  EXPECT_EQ(c.output(), "\n   TV:      2\n   Radio:    1\n   NVOD:       1\n   Service: 5\n\n");
}

TEST(Reports, RetargetAndFakeOnidReportsListTheirCounts) {
  RunState run;
  run.tally.tv_list_count = count(1);
  run.tally.radio_list_count = count(2);
  run.tally.transponder_count = count(3);
  run.tally.service_count = count(4);
  run.tally.bouquet_count = count(5);
  run.tally.satellite_count = count(6);
  run.tally.fake_onid_count = 7;
  run.target_code = 5;
  RecordingConsole r;
  write_retarget_report(r, run);
  EXPECT_EQ(r.output(),
            "\n   TV-Liste:     1\n   Radio-Liste:  2\n   Netswerke:    0\n   Transponder:  3\n"
            "   Service:      4\n   Bouquets:     5\n   Satelliten:   6\n   WordCheck:    0x0000\n"
            "   ByteCheck:    0x0000\n\n   -> JSTV.bin <-\n");
  RecordingConsole f;
  write_fake_onid_report(f, run);
  EXPECT_EQ(f.output(),
            "\n   Satelliten:   6\n   Transponder:  3\n   Service:      4\n   TV-Liste:     1\n"
            "   Radio-Liste:  2\n   FakeONIDs:    7\n   WordCheck:    0x0000\n   ByteCheck:    0x0000\n"
            "\n   -> JSTV.bin <-\n");
}

// The last line of a report: its result line, or "" when none is shown.
std::string last_line(void (*report)(Console&, const RunState&), const RunState& run) {
  RecordingConsole c;
  report(c, run);
  const std::string& out = c.output();
  const std::size_t end = out.size() - 1;
  const std::size_t start = out.rfind('\n', end - 1) + 1;
  const std::string line = out.substr(start, end - start);
  return line.rfind("   ->", 0) == 0 ? line : "";
}

TEST(Reports, ResultLineFollowsTheFirstMatchingTargetRow) {
  struct Case {
    std::uint8_t target, model, layout, ca;
    const char *pid, *retarget, *fake;
  } cases[] = {
      {2, 0, 0, 1, "   -> Matrix65.bin <-", "   -> Matrix65.bin <-", "   -> Matrix65.bin <-"},
      {3, 0, 0, 1, "   -> McZap.bin <-", "   -> McZap.bin <-", "   -> McZap.bin <-"},
      {4, 0, 0, 1, "   -> Matrix69.bin <-", "   -> Matrix69.bin <-", "   -> Matrix69.bin <-"},
      {4, 0, 1, 1, "   -> Matrix69.bin <-", "   -> Matrix70.bin <-", "   -> Matrix69.bin <-"},
      {5, 0, 1, 1, "   -> JSTV.bin <-", "   -> JSTV.bin <-", "   -> JSTV.bin <-"},
      {2, 1, 1, 1, "   -> Action.bin <-", "   -> Action.bin <-", "   -> Action.bin <-"},
      {2, 3, 1, 1, "   -> Matrix35.bin <-", "   -> Matrix35.bin <-", "   -> Matrix35.bin <-"},
      {60, 0, 0, 0, "   -> Conax.bin <- funktioniert noch nicht!!!",
       "   -> Conax.bin <- funktioniert noch nicht!!!", ""},
      {60, 0, 0, 2, "   -> GSX_2MB.bin <- funktioniert noch nicht!!!",
       "   -> GSX_2MB.bin <- funktioniert noch nicht!!!", ""},
      {60, 0, 0, 4, "   -> GSX_4MB.bin <- funktioniert noch nicht!!!",
       "   -> GSX_4MB.bin <- funktioniert noch nicht!!!", ""},
      {60, 0, 0, 1, "", "", ""},  // 60 typed directly
  };
  for (const Case& c : cases) {
    RunState run;
    run.target_code = c.target;
    run.model_variant = c.model;
    run.layout_rev = c.layout;
    run.ca_variant = c.ca;
    EXPECT_EQ(last_line(write_pid_report, run), c.pid) << int(c.target) << "/" << int(c.ca);
    EXPECT_EQ(last_line(write_retarget_report, run), c.retarget) << int(c.target);
    EXPECT_EQ(last_line(write_fake_onid_report, run), c.fake) << int(c.target);
  }
}

}  // namespace
}  // namespace brovik
