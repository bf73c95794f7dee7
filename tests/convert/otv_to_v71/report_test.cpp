// The report of the v7.1 chain.
#include "convert/otv_to_v71/report.h"

#include <gtest/gtest.h>

#include "doubles/recording_console.h"

namespace brovik {
namespace {

Count16 count(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF)}; }

TEST(V71Report, ShowsTheFixedMaxima) {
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

}  // namespace
}  // namespace brovik
