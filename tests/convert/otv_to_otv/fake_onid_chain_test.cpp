// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end runs of the FakeONID chain (source 3, which no menu line shows).
#include <gtest/gtest.h>

#include "convert/otv_to_otv/chain_support.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

// Drives the whole program in a temporary folder with typed answers (source 3, a target number, a
// file name) and compares screen text, exit code, folder content and target file. The
// parameterized test covers the targets that produce a file, and the tests after it cover the
// later layout's trailing bytes, two faulty sources and target numbers without a chain. All runs
// share one transponder list, so the expected transponder lines, the substituted image and the
// report's count of two FakeONIDs must be changed together with it.
const std::string kPrompt = "   Matrix/McZap/JSTV - bin? ";
const std::string kStatusOk = "   bin OK\n";

std::string reading_lines() { return kPrompt + "\n   File wird gelesen, bitte warten...\n"; }
std::string writing_lines() { return cleared() + "   File wird geschrieben, bitte warten...\n\n"; }

// The source of every run: one missing network id and a repeated pair.
const OnidTsid kTransponders = {{0, 1}, {133, 1}, {133, 1}};
// Network id 0 is replaced by 5555. Of the two equal pairs the first keeps 133 and the repeat gets
// 132, which makes the pairs distinct again.
const std::string kTransponderLines =
    "   ONID=0, TSID=1  <- FakeONID=5555\n"
    "   ONID=133, TSID=1 \n"
    "   ONID=133, TSID=1  <- FakeONID=132";  // the end record's line stays open

// The source as the reader must pass it on: with the substitute network ids.
Bytes substituted(Bytes source) {
  // Patches the ids of the first and third transponder entries, which lie 80 bytes apart, as
  // big-endian words: 5555 is stored as 15 B3. The entry between them keeps its 133. The parameter
  // is a copy, so the caller's source stays unpatched.
  imagekit::put_be16_at(source, 64016 + 2, 5555);
  imagekit::put_be16_at(source, 64016 + 80 + 2, 132);
  return source;
}

std::string report(const std::string& checks, const std::string& result_line) {
  return "\n"
         "   Satelliten:   27\n"
         "   Transponder:  3\n"
         "   Service:      5\n"
         "   TV-Liste:     3\n"
         "   Radio-Liste:  2\n"
         "   FakeONIDs:    2\n" +
         checks + "\n" + result_line + "\n";
}

// The file name and the result line are kept apart because they can differ: the MatrixCw case
// writes Matrix35CW.bin but reports Matrix35.bin. image_size tells where the WordCheck is stored,
// which in the later layouts is before the end of the file.
struct ChainCase {
  const char* name;
  int menu;
  const char* file;
  TargetShape shape;
  std::size_t image_size;
  const char* result_line;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

constexpr TargetShape standard(std::uint8_t model, std::uint8_t f1, std::uint8_t f2) {
  return {.length_low = 0xCC, .model = model, .f1 = f1, .f2 = f2, .f3 = 0x00};
}
// The low length byte 0x9C is 48 less than the 0xCC of the standard shape, the same distance as
// between the image sizes 115372 and 115420.
constexpr TargetShape later(std::uint8_t model, std::uint8_t f1, std::uint8_t f2, std::uint8_t f3) {
  return {.length_low = 0x9C, .model = model, .f1 = f1, .f2 = f2, .f3 = f3, .later = true};
}

class FakeOnidChainTargets : public ::testing::TestWithParam<ChainCase> {};

TEST_P(FakeOnidChainTargets, RunWritesTheTargetFileWithTheSubstituteOnids) {
  const ChainCase& c = GetParam();
  TempDir dir;
  // The file on disk holds the original ids; the substitution is applied to the expected image
  // alone, so the program has to make it itself.
  const Bytes source = sample_source(kTransponders).bytes();
  imagekit::write_file(dir.file("quelle.bin"), source);

  const RunResult r = run_brovik(dir.path(), "3\n" + std::to_string(c.menu) + "\nquelle.bin\n");
  EXPECT_EQ(r.exit_code, 0);
  const Bytes file = imagekit::read_file(dir.file(c.file));
  expect_target_file(file, substituted(source), c.shape, c.image_size, 115420);
  EXPECT_EQ(list_dir(dir.path()), list_dir_of({"quelle.bin", c.file}));
  // The transponder lines end without a line break, so the first "bin OK" continues the last of
  // them.
  EXPECT_EQ(r.out, menus(3) + reading_lines() + kTransponderLines + kStatusOk + "\n" + writing_lines() +
                       "   WordCheck\n" + kStatusOk + "   ByteCheck\n" + kStatusOk + kStatusOk +
                       report(check_lines(file, c.image_size), c.result_line) + kEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, FakeOnidChainTargets,
    ::testing::Values(
        ChainCase{"Matrix", 2, "Matrix65.bin", standard(0x37, 0x03, 0x07), 115420, "   -> Matrix65.bin <-"},
        ChainCase{"McZap", 3, "McZap.bin", standard(0x01, 0x03, 0x07), 115420, "   -> McZap.bin <-"},
        ChainCase{"Matrix67", 4, "Matrix69.bin", standard(0x34, 0x03, 0x07), 115420, "   -> Matrix69.bin <-"},
        ChainCase{"Jstv", 5, "JSTV.bin", standard(0x37, 0x15, 0x06), 115420, "   -> JSTV.bin <-"},
        ChainCase{"Action", 7, "Action.bin", standard(0x37, 0x03, 0x07), 115420, "   -> Action.bin <-"},
        // The later layouts keep their count block and trailer; the file ends in 48 zero bytes.
        ChainCase{"MatrixLater", 8, "Matrix69.bin", later(0x34, 0x24, 0x09, 0x02), 115372, "   -> Matrix69.bin <-"},
        ChainCase{"ActionLater", 9, "Action.bin", later(0x37, 0x03, 0x07, 0x00), 115372, "   -> Action.bin <-"},
        ChainCase{"JstvLater", 10, "JSTV.bin", later(0x37, 0x15, 0x10, 0x01), 115372, "   -> JSTV.bin <-"},
        ChainCase{"MatrixCw", 13, "Matrix35CW.bin", later(0x37, 0x03, 0x07, 0x00), 115372, "   -> Matrix35.bin <-"}),
    [](const ::testing::TestParamInfo<ChainCase>& param_info) { return std::string(param_info.param.name); });

TEST(FakeOnidChain, LaterLayoutKeepsItsCountBlockAndTrailer) {
  TempDir dir;
  imagekit::write_file(dir.file("quelle.bin"), sample_source(kTransponders).bytes());
  run_brovik(dir.path(), "3\n8\nquelle.bin\n");
  const Bytes file = imagekit::read_file(dir.file("Matrix69.bin"));
  ASSERT_EQ(file.size(), 115420u);
  EXPECT_EQ(file[5], 0x9C);
  // These 14 bytes end where the next 10 begin, at 115360. The last word, 00 1B, is the 27
  // satellites of the report.
  EXPECT_EQ(hex_bytes(file, 115346, 14), "00 03 00 02 7E 7F 00 03 00 05 00 04 00 1B");
  // Stops at 115370, just before the WordCheck word that ends the 115372-byte image. The 24 09 are
  // the f1 and f2 of the MatrixLater case.
  EXPECT_EQ(hex_bytes(file, 115360, 10), "08 96 06 45 24 09 20 02 00 00");
}

TEST(FakeOnidChain, ConaxSourceIsRefused) {
  TempDir dir;
  Bytes source = sample_source(kTransponders).bytes();
  // This byte alone makes the source a refused one. The fault comes before any transponder line,
  // yet the "bin OK" line still follows it.
  source[5] = 0xD4;
  imagekit::write_file(dir.file("quelle.bin"), source);
  const RunResult r = run_brovik(dir.path(), "3\n2\nquelle.bin\n");
  EXPECT_EQ(r.out, menus(3) + reading_lines() + "  Fehler=2\n" + kStatusOk + "\n" +
                       "   Die Quell.bin ist fehlerhaft!!\n" + kEnd);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(list_dir(dir.path()), list_dir_of({"quelle.bin"}));
}

TEST(FakeOnidChain, WrongMarkerOfALargeSourceIsAFault) {
  TempDir dir;
  imagekit::write_file(dir.file("quelle.bin"), large_source(sample_source(kTransponders).bytes(), 1200000, 0x00));
  const RunResult r = run_brovik(dir.path(), "3\n5\nquelle.bin\n");
  // Unlike the Conax refusal, this fault is found after the transponders have been listed, so it
  // is printed on their open last line.
  EXPECT_EQ(r.out, menus(3) + reading_lines() + kTransponderLines + "  Fehler=3\n" + kStatusOk + "\n" +
                       "   Die Quell.bin ist fehlerhaft!!\n" + kEnd);
  EXPECT_EQ(list_dir(dir.path()), list_dir_of({"quelle.bin"}));
}

TEST(FakeOnidChain, ConaxTargetsRunNoChain) {
  TempDir dir;
  imagekit::write_file(dir.file("quelle.bin"), sample_source(kTransponders).bytes());
  // 6, 11 and 12 are gaps between the targets that work, and 60 lies beyond them.
  for (const char* menu : {"6", "11", "12", "60"}) {
    const RunResult r = run_brovik(dir.path(), std::string("3\n") + menu + "\nquelle.bin\n");
    // No file prompt appears in the expected text: the target is rejected before the file name is
    // asked for, with exit code 2 instead of the 1 of a faulty source.
    EXPECT_EQ(r.out, menus(3) + "   Quelle 3 hat kein Ziel " + menu + " - Ziel 2-5, 7-10, 13 oder 14 w\xE4hlen\n" + kEnd)
        << "menu " << menu;
    EXPECT_EQ(r.exit_code, 2) << "no chain ran for menu " << menu;
  }
  // One check after the loop is enough, because all four runs share the folder and a file written
  // by one of them would still be there.
  EXPECT_EQ(list_dir(dir.path()), list_dir_of({"quelle.bin"}));
}

}  // namespace
}  // namespace brovik::test
