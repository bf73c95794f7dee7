// The report of the PID-to-OTV chain.
#include "convert/pid_to_otv/report.h"

#include <gtest/gtest.h>

#include "doubles/recording_console.h"
#include "formats/otv_target_description.h"
#include "support/report_line.h"

namespace brovik {
namespace {

Count16 count(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF)}; }

// The selections, and the target the chain describes from them.
void select(RunState& run, std::uint8_t target, std::uint8_t model = 0, std::uint8_t layout = 0,
            std::uint8_t ca = 1) {
  run.target_code = target;
  run.model_variant = model;
  run.layout_rev = layout;
  run.ca_variant = ca;
  otv::describe_otv_target(run, otv::Producer::pid_builder);
}

TEST(PidReport, ShowsCountsChecksAndTheResultLine) {
  RunState run;
  run.tally.transponder_count = count(3);
  run.tally.service_count = count(12);
  run.tally.tv_list_count = count(0xFFFF);  // high byte 0x80 or more shows negative
  run.tally.radio_list_count = count(4);
  run.word_sum = 74565;
  run.byte_sum = 0x1ABCD;
  select(run, 3);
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

TEST(PidReport, ResultLineFollowsTheTarget) {
  struct Case {
    std::uint8_t target, model, layout, ca;
    const char* line;
  } cases[] = {
      {2, 0, 0, 1, "   -> Matrix65.bin <-"},
      {3, 0, 0, 1, "   -> McZap.bin <-"},
      {4, 0, 0, 1, "   -> Matrix69.bin <-"},
      {4, 0, 1, 1, "   -> Matrix69.bin <-"},
      {5, 0, 1, 1, "   -> JSTV.bin <-"},
      {2, 1, 1, 1, "   -> Action.bin <-"},
      {2, 3, 1, 1, "   -> Matrix35.bin <-"},
      {60, 0, 0, 0, "   -> Conax.bin <- funktioniert noch nicht!!!"},
      {60, 0, 0, 2, "   -> GSX_2MB.bin <- funktioniert noch nicht!!!"},
      {60, 0, 0, 4, "   -> GSX_4MB.bin <- funktioniert noch nicht!!!"},
      {60, 0, 0, 1, ""},  // 60 typed directly
  };
  for (const Case& c : cases) {
    RunState run;
    select(run, c.target, c.model, c.layout, c.ca);
    EXPECT_EQ(test::last_result_line(write_pid_report, run), c.line) << int(c.target) << "/" << int(c.ca);
  }
}

}  // namespace
}  // namespace brovik
