// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end runs of the re-targeting chain (source 1 to a Matrix-family box).
#include <gtest/gtest.h>

#include <algorithm>

#include "convert/otv_to_otv/chain_support.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

// Runs the whole program in a temporary directory with scripted input and compares the screen
// text, the exit code, the target file and the files left behind. The input is menu item 1, a
// target row and the source name; the program then reads, stores the two checks, writes the target
// and reports. The helpers here assemble the expected screen from the same pieces in that order.
// The parameterised suite covers rows 2 to 13, and the single tests cover faulty, large and
// missing sources and the row 60.
const std::string kPrompt = "   Matrix/McZap/JSTV/Action - bin? ";
const std::string kStatusOk = "   bin OK\n";
const std::string kNotThere = "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n";

// The typed answers are not part of the captured output, so the prompt is followed directly by the
// line break.
std::string reading_lines() { return kPrompt + "\n   File wird gelesen, bitte warten...\n"; }
std::string writing_lines() { return cleared() + "   File wird geschrieben, bitte warten...\n\n"; }

// The counts are those sample_source stores, with 2 for its two default transponders. The check
// lines and the result line differ per target and are passed in.
std::string report(const std::string& checks, const std::string& result_line) {
  return "\n"
         "   TV-Liste:     3\n"
         "   Radio-Liste:  2\n"
         "   Netswerke:    0\n"
         "   Transponder:  2\n"
         "   Service:      5\n"
         "   Bouquets:     4\n"
         "   Satelliten:   27\n" +
         checks + "\n" + result_line;
}

struct ChainCase {
  const char* name;
  int menu;
  const char* file;
  TargetShape shape;
  std::size_t image_size;
  std::size_t file_size;
  const char* result_line;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

constexpr TargetShape standard(std::uint8_t model, std::uint8_t f1, std::uint8_t f2, std::uint8_t f3) {
  return {.length_low = 0xCC, .model = model, .f1 = f1, .f2 = f2, .f3 = f3};
}
// 0x9C is 0xCC less 48, the number of bytes this layout drops.
constexpr TargetShape later(std::uint8_t model, std::uint8_t f1, std::uint8_t f2, std::uint8_t f3) {
  return {.length_low = 0x9C, .model = model, .f1 = f1, .f2 = f2, .f3 = f3, .later = true};
}
// The 32 inserted and the 32 dropped bytes cancel out, so only the 8 padding bytes lengthen the
// image: 115420 + 8 = 115428. The length byte grows by the same 8, from 0xCC to 0xD4.
constexpr TargetShape conax(std::uint8_t model, std::uint8_t f1, std::uint8_t f2) {
  return {.length_low = 0xD4, .model = model, .f1 = f1, .f2 = f2, .f3 = 0x01, .insert = true, .drop_block = true,
          .trailer_padding = true, .renumber = true};
}

class RetargetChainTargets : public ::testing::TestWithParam<ChainCase> {};

TEST_P(RetargetChainTargets, RunWritesTheTargetFileAndRemovesTheTemporaryFiles) {
  const ChainCase& c = GetParam();
  TempDir dir;
  const Bytes source = sample_source().bytes();
  imagekit::write_file(dir.file("quelle.bin"), source);

  const RunResult r = run_brovik(dir.path(), "1\n" + std::to_string(c.menu) + "\nquelle.bin\n");
  EXPECT_EQ(r.exit_code, 0);
  const Bytes file = imagekit::read_file(dir.file(c.file));
  expect_target_file(file, source, c.shape, c.image_size, c.file_size);
  // The exact listing also proves that bin.tmp and tmp.bin are gone.
  EXPECT_EQ(list_dir(dir.path()), list_dir_of({"quelle.bin", c.file}));
  // Four status lines are expected: one for the reader, one under each check heading and one for
  // the last stage. The check values are taken from the written file, so the report has to agree
  // with what is on disk.
  EXPECT_EQ(r.out, menus(1) + reading_lines() + kStatusOk + "\n" + writing_lines() + "   WordCheck\n" + kStatusOk +
                       "   ByteCheck\n" + kStatusOk + kStatusOk + report(check_lines(file, c.image_size), c.result_line) +
                       "\n" + kEnd);
}

// Some rows share a shape and differ only in their file name, such as 2 and 7, or 9 and 13.
// Without the name check a mix-up between them would go unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Menu, RetargetChainTargets,
    ::testing::Values(
        ChainCase{"Matrix", 2, "Matrix65.bin", standard(0x37, 0x03, 0x07, 0x00), 115420, 115420,
                  "   -> Matrix65.bin <-"},
        ChainCase{"McZap", 3, "McZap.bin", standard(0x01, 0x03, 0x07, 0x00), 115420, 115420, "   -> McZap.bin <-"},
        ChainCase{"Matrix67", 4, "Matrix69.bin", standard(0x34, 0x03, 0x07, 0x00), 115420, 115420,
                  "   -> Matrix69.bin <-"},
        ChainCase{"Jstv", 5, "JSTV.bin", standard(0x37, 0x15, 0x06, 0x00), 115420, 115420, "   -> JSTV.bin <-"},
        ChainCase{"Conax", 6, "Conax.bin", conax(0x37, 0x09, 0x07), 115428, 115428,
                  "   -> Conax.bin <- funktioniert noch nicht!!!"},
        ChainCase{"Action", 7, "Action.bin", standard(0x37, 0x03, 0x07, 0x00), 115420, 115420, "   -> Action.bin <-"},
        // The later layouts: the image has 115,372 bytes, the target file 48 zero bytes more.
        ChainCase{"Matrix70", 8, "Matrix70w.bin", later(0x34, 0x24, 0x09, 0x02), 115372, 115420,
                  "   -> Matrix70.bin <-"},
        ChainCase{"ActionLater", 9, "Action.bin", later(0x37, 0x03, 0x07, 0x00), 115372, 115420, "   -> Action.bin <-"},
        ChainCase{"JstvLater", 10, "JSTV.bin", later(0x37, 0x15, 0x10, 0x01), 115372, 115420, "   -> JSTV.bin <-"},
        ChainCase{"Gsx2Mb", 11, "GSX_2MB.bin", conax(0x01, 0x13, 0x11), 115428, 115428,
                  "   -> GSX_2MB.bin <- funktioniert noch nicht!!!"},
        ChainCase{"Gsx4Mb", 12, "GSX_4MB.bin", conax(0x37, 0x13, 0x11), 115428, 115428,
                  "   -> GSX_4MB.bin <- funktioniert noch nicht!!!"},
        ChainCase{"MatrixCw", 13, "Matrix35CW.bin", later(0x37, 0x03, 0x07, 0x00), 115372, 115420,
                  "   -> Matrix35.bin <-"}),
    [](const ::testing::TestParamInfo<ChainCase>& param_info) { return std::string(param_info.param.name); });

TEST(RetargetChain, FileOfALaterLayoutEndsInFortyEightZeroBytes) {
  TempDir dir;
  imagekit::write_file(dir.file("quelle.bin"), sample_source().bytes());
  run_brovik(dir.path(), "1\n8\nquelle.bin\n");
  const Bytes file = imagekit::read_file(dir.file("Matrix70w.bin"));
  ASSERT_EQ(file.size(), 115420u);
  // The trailer starts at 115372 - 12 = 115360. Ten bytes are compared because the last two, at
  // 115370, hold the WordCheck, which depends on the content.
  EXPECT_EQ(hex_bytes(file, 115360, 10), "08 96 06 45 24 09 20 02 00 00");
  EXPECT_EQ(file[5], 0x9C);
  EXPECT_EQ(hex_bytes(file, 115372, 48), hex_bytes(Bytes(48, 0), 0, 48));
}

// The reader still prints its OK status for a faulty source. The fault shows in the error line, in
// the closing message that replaces the later stages, and in the exit code 1.
TEST(RetargetChain, FaultySourceSkipsTheFinishingAndTheReport) {
  TempDir dir;
  Bytes source = sample_source().bytes();
  source[5] = 0x00;
  imagekit::write_file(dir.file("quelle.bin"), source);
  const RunResult r = run_brovik(dir.path(), "1\n2\nquelle.bin\n");
  EXPECT_EQ(r.out, menus(1) + reading_lines() + "  fehler=2\n" + kStatusOk + "\n" +
                       "   Die Quell.bin ist fehlerhaft!!\n" + kEnd);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(list_dir(dir.path()), list_dir_of({"quelle.bin"}));
}

// Offset 5 alone decides here: 0x00 stops the run in the test above, while 0xD4 is announced as a
// Conax / SX source and processed. The wrong signature byte only adds its error line.
TEST(RetargetChain, ConaxSourceAfterAWrongSignatureIsAccepted) {
  TempDir dir;
  Bytes source = sample_source().bytes();
  source[1] = 0x00;
  source[5] = 0xD4;
  imagekit::write_file(dir.file("quelle.bin"), source);
  const RunResult r = run_brovik(dir.path(), "1\n2\nquelle.bin\n");
  const std::string expected_start =
      menus(1) + reading_lines() + "  fehler=1\n   Quelle: Matrix S embedded Conax / SX\n" + kStatusOk + "\n" + cleared();
  // Only the start is compared, up to the cleared screen that opens the writing phase.
  EXPECT_EQ(r.out.substr(0, expected_start.size()), expected_start);
  EXPECT_TRUE(file_exists(dir.file("Matrix65.bin")));
}

// Each block has its own directory, so a target left by one run cannot satisfy the check of the
// next.
TEST(RetargetChain, LargeSourceIsCheckedByItsMarker) {
  const Bytes source = sample_source().bytes();
  {
    // A good marker: the same target file as from the standard-size source.
    TempDir dir;
    imagekit::write_file(dir.file("quelle.bin"), large_source(source, 1200000, 0x45));
    run_brovik(dir.path(), "1\n2\nquelle.bin\n");
    expect_target_file(imagekit::read_file(dir.file("Matrix65.bin")), source, standard(0x37, 0x03, 0x07, 0x00),
                       115420, 115420);
  }
  {
    // A zero marker is a fault for a Matrix...
    TempDir dir;
    imagekit::write_file(dir.file("quelle.bin"), large_source(source, 1200000, 0x00));
    const RunResult r = run_brovik(dir.path(), "1\n2\nquelle.bin\n");
    EXPECT_EQ(r.out, menus(1) + reading_lines() + "  fehler=4\n" + kStatusOk + "\n" +
                         "   Die Quell.bin ist fehlerhaft!!\n" + kEnd);
    EXPECT_FALSE(file_exists(dir.file("Matrix65.bin")));
  }
  {
    // ...and passes for a Conax box.
    TempDir dir;
    imagekit::write_file(dir.file("quelle.bin"), large_source(source, 1200000, 0x00));
    run_brovik(dir.path(), "1\n6\nquelle.bin\n");
    expect_target_file(imagekit::read_file(dir.file("Conax.bin")), source, conax(0x37, 0x09, 0x07), 115428, 115428);
  }
}

// The reader's failure does not stop the chain: the three following stages each find their input
// absent and say so. The report then shows zero counts, names the unwritten target and repeats the
// first problem with its reason. The two last lines come from the removal of temporary files that
// were never created.
TEST(RetargetChain, MissingSourceRunsEveryStageAndReportsBothTemporaryFilesMissing) {
  TempDir dir;
  const RunResult r = run_brovik(dir.path(), "1\n4\nfehlt.bin\n");
  const std::string why = "   \"fehlt.bin\": gibt es nicht\n";
  EXPECT_EQ(r.out, menus(1) + reading_lines() + kNotThere + why + "\n" + writing_lines() + kNotThere + kNotThere +
                       kNotThere +
                       "\n"
                       "   TV-Liste:     0\n"
                       "   Radio-Liste:  0\n"
                       "   Netswerke:    0\n"
                       "   Transponder:  0\n"
                       "   Service:      0\n"
                       "   Bouquets:     0\n"
                       "   Satelliten:   0\n"
                       "   WordCheck:    0x0000\n"
                       "   ByteCheck:    0x0000\n"
                       "\n"
                       "   *** Matrix69.bin nicht geschrieben ***\n" +
                       kNotThere + why +
                       "Cannot find bin.tmp\n"
                       "Cannot find tmp.bin\n" +
                       kEnd);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(list_dir(dir.path()), "");
}

TEST(RetargetChain, TargetSixtyTypedDirectlyWritesNoTargetFile) {
  TempDir dir;
  imagekit::write_file(dir.file("quelle.bin"), sample_source().bytes());
  const RunResult r = run_brovik(dir.path(), "1\n60\nquelle.bin\n");
  EXPECT_EQ(list_dir(dir.path()), list_dir_of({"quelle.bin"}));
  const std::string tail = "   Satelliten:   27\n";
  // Stops the test before npos would be used as an offset below.
  ASSERT_NE(r.out.find(tail), std::string::npos);
  const std::string after = r.out.substr(r.out.find(tail) + tail.size());
  // The two check lines, a blank line, no result line and no input error.
  EXPECT_EQ(after.substr(after.size() - 2 - kEnd.size()), "\n\n" + kEnd);
  // The closing text is counted as well, so this relies on kEnd holding no line break.
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 3);
  EXPECT_EQ(r.out.find("Eingabefehler"), std::string::npos);
  // The three are the reader and the two checks; a run with a target file prints four.
  EXPECT_EQ(occurrences(r.out, kStatusOk), 3u) << "the last stage does not run";
  EXPECT_EQ(r.exit_code, 0) << "the byte sum, its last stage, returned ok";
}

}  // namespace
}  // namespace brovik::test
