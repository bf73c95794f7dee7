// SPDX-License-Identifier: GPL-3.0-or-later
// The v7.1 chain, run end to end with the built program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "imagekit/otv_image.h"
#include "imagekit/pid_image.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"
#include "support/max71_expect.h"

namespace brovik {
namespace {

using imagekit::be16_at;
using imagekit::Bytes;
using imagekit::OtvImage;
using imagekit::OtvService;
using imagekit::OtvTransponder;
using test::cleared;
using test::kEnd;
using test::kMax71Size;

const std::string kPrompt = "   OTV-BIN (alt) - bin? ";
const std::string kPidForMax71 = "   Das ist ein PID-bin (Easy) - MAX_71.bin entsteht nur aus einem OTV-bin\n";
const std::string kNotFound = "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n";

// Four upper-case digits with leading zeros, so 0x2A gives "002A". A 16-bit value needs at most
// four digits and the terminator, which fit into the buffer.
std::string hex(std::uint16_t v) {
  char s[8];
  std::snprintf(s, sizeof s, "%04X", v);
  return s;
}

// The report; in place of its result line `result` (the lines after it up
// to the closing blank line).
std::string report(int transponders, int services, int tv, int radio, std::uint16_t word_check,
                   std::uint16_t byte_check, const std::string& result = "   -> Max_71.bin <-\n") {
  // The counts are not padded, while the bouquet and satellite figures are part of the fixed text.
  // `result` has to bring its own newline; the last "\n" is the blank line that closes the report.
  return cleared() + "   Transponder:  " + std::to_string(transponders) + " von 300 max.\n" +
         "   Service:      " + std::to_string(services) + " von 1999 max.\n" +
         "   TV-Liste:     " + std::to_string(tv) + "\n" + "   Radio-Liste:  " + std::to_string(radio) + "\n" +
         "   Bouquets:      9 von 16 max.\n" + "   Satelliten:   29 von 29 max.\n" +
         "   WordCheck:    0x" + hex(word_check) + "\n" + "   ByteCheck:    0x" + hex(byte_check) + "\n" + "\n" +
         result + "\n";
}

// Three services and two transponders, the counts taken from the tables.
OtvImage sample_source() {
  OtvImage image;
  OtvService tv;
  tv.type = 1;
  tv.name = "Das Erste";
  tv.value_a = 0x0065;
  tv.value_b = 0x00FF;
  tv.flags = 0x03;
  image.add_service(tv);
  OtvService radio;
  radio.type = 2;
  // This name is cut twice: the target slot keeps 21 of the 22 bytes and loses the "!", and the
  // console listing shows only the first 20, "Bayern 3 Radio Stere".
  radio.name = "Bayern 3 Radio Stereo!";  // 22 bytes
  radio.value_a = 0x1234;
  radio.value_b = 0x5678;
  image.add_service(radio);
  // A service of type 3 is counted with the TV services: the expected report has 3 services, 2 in
  // the TV list and 1 in the radio list.
  OtvService text;
  text.type = 3;
  text.name = "Text";
  image.add_service(text);
  OtvTransponder a;
  a.satellite_code = 2;
  a.onid = 0x0001;
  a.tsid = 0x0453;
  a.frequency = 11836000;
  a.symbol_rate = 27500000;
  image.add_transponder(a);
  OtvTransponder b;
  b.satellite_code = 1;
  b.onid = 0x013E;
  b.tsid = 0x3200;
  b.polarisation = 0x0A;
  image.add_transponder(b);
  // Neither 4 nor 27 turns up in the count block expected of the target, which ends in 9 and 29.
  // Source values carried over unchanged would therefore fail the test.
  image.set_counts_from_tables(4, 27);
  image.store_checks();
  return image;
}

// The console from the prompt to the report for the sample source.
std::string sample_transcript(const Bytes& finished) {
  // The listing goes one entry past the last service, hence the empty "  4. ". The two checks are
  // taken from the finished file, the word check from its last two bytes and the byte check from
  // offset 10, so the screen has to agree with what was written.
  return kPrompt + test::structure_summary() + "  1. Das Erste\n" + "  2. Bayern 3 Radio Stere\n" + "  3. Text\n" +
         "  4. \n" + "  Struktur fertig, tmp.bin\n" + "   bin OK\n" + cleared() + "  WordCheck MATRIX71\n" +
         "   WordCheck\n" + "   bin OK\n" + "   ByteCheck\n" + "   bin OK\n" + "   bin OK\n" +
         report(2, 3, 2, 1, be16_at(finished, kMax71Size - 2), be16_at(finished, 10));
}

class V71Chain : public ::testing::Test {
 protected:
  // Runs for every test, as googletest builds a new fixture each time, so no test sees files of
  // another. The members below are already initialised when this body writes them out.
  V71Chain() {
    imagekit::write_file(dir_.file("Default7.bin"), templ_);
    imagekit::write_file(dir_.file("quelle.bin"), source_.bytes());
  }

  test::TempDir dir_;
  Bytes templ_ = test::pattern_template();
  OtvImage source_ = sample_source();
};

TEST_F(V71Chain, OtvImageBecomesMax71WithBothChecksAndTheReport) {
  // The input is one answer per line: the source number, the target number and the name of the
  // source file.
  const test::RunResult r = test::run_brovik(dir_.path(), "1\n14\nquelle.bin\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;

  const Bytes out = imagekit::read_file(dir_.file("MAX_71.bin"));
  ASSERT_EQ(out.size(), kMax71Size);
  const Bytes expected = test::with_checks(test::expected_structure(source_.bytes(), templ_));
  EXPECT_EQ(out, expected);

  // Spot checks, byte for byte.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{0x12, 0x34, 0x00, 0x01, 0x54, 0x6A, 0x2C, 0x34}));
  // Offsets 8 to 11 are passed over here, because 10 and 11 hold the byte check, which is computed
  // further down.
  EXPECT_EQ(Bytes(out.begin() + 12, out.begin() + 16), (Bytes{0, 0, 0, 0}));
  // Service slots are 32 bytes long and start at 16, so the second one covers 48 to 79.
  const Bytes radio_slot(out.begin() + 48, out.begin() + 80);
  EXPECT_EQ(radio_slot, (Bytes{0x00, 0x00, 0x12, 0x34, 'B', 'a', 'y', 'e', 'r', 'n', ' ', '3', ' ', 'R', 'a', 'd',
                               'i',  'o',  ' ',  'S',  't', 'e', 'r', 'e', 'o', 0x00, 0x00, 0x02, 0x56, 0x78, 0x00, 0x00}));
  // The transponder table starts at 16 + 32 * 2000 = 64016 and a record has 40 bytes, which puts
  // the second at 64056. With room for 300 records the table ends at 76016, where the template
  // begins.
  const Bytes second_tp(out.begin() + 64056, out.begin() + 64096);
  EXPECT_EQ(second_tp[0], 1);
  EXPECT_EQ(be16_at(second_tp, 2), 0);
  EXPECT_EQ(be16_at(second_tp, 4), 0x013E);
  EXPECT_EQ(be16_at(second_tp, 6), 0x3200);
  EXPECT_EQ(be16_at(second_tp, 12), 0);
  EXPECT_EQ(Bytes(out.begin() + 76016, out.begin() + 87130), templ_);
  // Seven big-endian words: 2 TV, 1 radio, 0, 2 transponders, 3 services, 9 bouquets and 29
  // satellites, the figures the report shows.
  EXPECT_EQ(Bytes(out.begin() + 87130, out.begin() + 87144),
            (Bytes{0, 2, 0, 1, 0, 0, 0, 2, 0, 3, 0x00, 0x09, 0x00, 0x1D}));
  EXPECT_EQ(Bytes(out.begin() + 87144, out.begin() + 87160),
            (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x96, 0x06, 0x45, 0x11, 0x12, 0x20, 0x02}));

  // Both checks, computed here from the finished bytes.
  std::uint32_t words = 0;
  // Starts behind the header and stops before the last word, since that word is the check itself
  // and cannot be part of its own sum.
  for (std::size_t i = 14; i + 2 < kMax71Size; i += 2) words += out[i] * 256u + out[i + 1];
  words += source_.bytes()[115416] * 256u + source_.bytes()[115417];  // the old last word counts
  EXPECT_EQ(be16_at(out, kMax71Size - 2), words % 65536);
  std::uint32_t bytes = 0;
  // Runs to the very end and so takes in the word check. The word check must therefore be stored
  // before the byte check is summed; the byte check at offset 10 lies outside both sums.
  for (std::size_t i = 14; i < kMax71Size; ++i) bytes += out[i];
  EXPECT_EQ(be16_at(out, 10), bytes % 65536);

  EXPECT_EQ(r.out, test::menus(1) + sample_transcript(out) + kEnd);
  // The exact listing also proves that the chain leaves no work file behind.
  EXPECT_EQ(test::list_dir(dir_.path()), "Default7.bin MAX_71.bin quelle.bin");
}

// Target 14 runs the chain whatever the source number.
class V71ChainSource : public V71Chain, public ::testing::WithParamInterface<int> {};

// The expected file and transcript are the same for each source number; only the menu part of the
// console depends on it.
TEST_P(V71ChainSource, TargetFourteenRunsTheChain) {
  const int source = GetParam();
  const test::RunResult r = test::run_brovik(dir_.path(), std::to_string(source) + "\n14\nquelle.bin\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const Bytes out = imagekit::read_file(dir_.file("MAX_71.bin"));
  EXPECT_EQ(out, test::with_checks(test::expected_structure(source_.bytes(), templ_)));
  EXPECT_EQ(r.out, test::menus(source) + sample_transcript(out) + kEnd);
}

INSTANTIATE_TEST_SUITE_P(Sources, V71ChainSource, ::testing::Values(1, 2, 0, 3, 6, 99),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return "Source" + std::to_string(param_info.param);
                         });

// A refused source: its line right after the prompt, the status line, the
// chain's line; no clear, no check stage, no report, no target file, and
// "tmp.bin" removed.
TEST_F(V71Chain, RefusedSourceEndsTheChainAfterItsFirstStage) {
  const Bytes full = source_.bytes();
  Bytes bad_signature = full;
  bad_signature[1] = 0x00;    // no OTV signature
  bad_signature[5] = 0x00;    // nor length mark: only the first test that fails is named
  Bytes later_layout = full;  // the length byte of the later layout, which the chain does not read
  later_layout[5] = 0x9C;
  imagekit::PidImage pid;
  pid.add_transponder({});
  pid.set_counts_from_tables(0);
  pid.store_checks();
  Bytes pid_with_tail = pid.bytes();  // long enough, but a PID image
  // A PID image has 112042 bytes, fewer than the 115372 the chain asks for, so as it stands it
  // fails the size test. Padded to 115420 it passes that test and is refused by a later one, with
  // "fehler=2".
  pid_with_tail.resize(115420, 0x00);
  struct Case {
    const char* name;
    Bytes source;
    const char* line;
    std::string hint;  // the line that says what the file is; "" for none
  } cases[] = {
      {"a source of 70,000 bytes", Bytes(full.begin(), full.begin() + 70000), "  fehler=6 (File zu kurz)", ""},
      {"one byte short of the later layout", Bytes(full.begin(), full.begin() + 115371), "  fehler=6 (File zu kurz)", ""},
      {"a PID image", pid.bytes(), "  fehler=6 (File zu kurz)", kPidForMax71},
      {"a PID image with a tail", pid_with_tail, "  fehler=2", kPidForMax71},
      {"no signature", bad_signature, "  fehler=1", ""},
      {"the later layout", later_layout, "  fehler=2", ""},
  };
  // The cases share one folder and overwrite the same source, so the listing checked at the end of
  // a round would also show a file left by an earlier one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    imagekit::write_file(dir_.file("quelle.bin"), c.source);
    const test::RunResult r = test::run_brovik(dir_.path(), "1\n14\nquelle.bin\n");
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.out, test::menus(1) + kPrompt + c.line + "\n   bin OK\n   Die Quell.bin ist fehlerhaft!!\n" + c.hint + kEnd);
    EXPECT_EQ(test::list_dir(dir_.path()), "Default7.bin quelle.bin");
    EXPECT_EQ(imagekit::read_file(dir_.file("quelle.bin")), c.source);
  }
}

TEST_F(V71Chain, ASourceOfTheLaterLayoutsSizeIsConvertedWithAFullSizeTargetFile) {
  const Bytes full = source_.bytes();
  const Bytes shorter(full.begin(), full.begin() + 115372);
  imagekit::write_file(dir_.file("quelle.bin"), shorter);
  const test::RunResult r = test::run_brovik(dir_.path(), "1\n14\nquelle.bin\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const Bytes out = imagekit::read_file(dir_.file("MAX_71.bin"));
  ASSERT_EQ(out.size(), kMax71Size);
  // The walk ends before the count block; the rest is zero.
  Bytes unfinished = test::expected_structure(full, templ_);
  // Keeps the services, transponders and template, 76016 + 11114 = 87130 bytes, and cuts off the
  // count block and what follows it. The size check above still demands a file of full length.
  unfinished.resize(87130);
  EXPECT_EQ(out, test::with_checks(unfinished));
  // The run counts as a success with exit code 0, and only the absence of this line on the console
  // tells that the walk did not reach its end.
  EXPECT_EQ(r.out.find("Struktur fertig"), std::string::npos);
  EXPECT_EQ(test::list_dir(dir_.path()), "Default7.bin MAX_71.bin quelle.bin");
}

TEST_F(V71Chain, MissingTemplateIsNamedAndLeavesZeroBytes) {
  std::filesystem::remove(dir_.file("Default7.bin"));
  const test::RunResult r = test::run_brovik(dir_.path(), "1\n14\nquelle.bin\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const Bytes out = imagekit::read_file(dir_.file("MAX_71.bin"));
  EXPECT_EQ(out, test::with_checks(test::expected_structure(source_.bytes(), Bytes{})));
  EXPECT_NE(r.out.find("  4. \n   *** Default7.bin fehlt oder ist zu kurz ***\n" + std::string(test::kZeroSettingsLines) +
                       "  Struktur fertig, tmp.bin\n"),
            std::string::npos);
}

// The not-found line is shown once after the prompt and three more times by later stages, yet the
// report repeats it only once, followed by the reason. The folder must end up without a target
// file.
TEST_F(V71Chain, MissingSourceRunsEveryStageAndReportsZeroCounts) {
  const test::RunResult r = test::run_brovik(dir_.path(), "1\n14\nnichts.bin\n");
  ASSERT_EQ(r.exit_code, 1) << r.err;
  // The missing source, hidden by the clears, is repeated before the closing blank line.
  const std::string why = "   \"nichts.bin\": gibt es nicht\n";
  const std::string expected = test::menus(1) + kPrompt + kNotFound + why + cleared() + "  WordCheck MATRIX71\n" +
                               kNotFound + kNotFound + kNotFound +
                               report(0, 0, 0, 0, 0, 0, "   *** MAX_71.bin nicht geschrieben ***\n" + kNotFound + why) +
                               "Cannot find tmp.bin\n" + "Cannot find bin.tmp\n" + kEnd;
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(test::list_dir(dir_.path()), "Default7.bin quelle.bin");
}

TEST_F(V71Chain, TargetFileThatCannotBeCreatedGetsTheTempWording) {
  // A folder of the target's name blocks the creation of the file even for a user whom file
  // permissions would not stop.
  std::filesystem::create_directory(dir_.file("MAX_71.bin"));
  const test::RunResult r = test::run_brovik(dir_.path(), "1\n14\nquelle.bin\n");
  ASSERT_EQ(r.exit_code, 1) << r.err;
  const std::string not_created = "   *** keine TEMP im Arbeitsverzeichnis ***\n   \"MAX_71.bin\": ist ein Ordner\n";
  // The same two lines are expected twice: first where the failure happens, just before the screen
  // is cleared, then inside the report, since the clear has hidden them.
  EXPECT_NE(r.out.find("   ByteCheck\n   bin OK\n" + not_created + cleared()), std::string::npos);
  EXPECT_NE(r.out.find("\n   *** MAX_71.bin nicht geschrieben ***\n" + not_created + "\n"), std::string::npos);
  EXPECT_EQ(test::list_dir(dir_.path()), "Default7.bin MAX_71.bin quelle.bin");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.file("MAX_71.bin")));
}

}  // namespace
}  // namespace brovik
