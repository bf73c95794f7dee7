// SPDX-License-Identifier: GPL-3.0-or-later
// The PID-to-OTV chain, run end to end: the built binary in a fresh folder
// with typed answers, its console output and the files it leaves behind.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "imagekit/image_file.h"
#include "convert/pid_to_otv/pid_source.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using test::slice;

// Runs the built program on PID images in temporary folders and compares its exit code, console
// text and remaining files with expected values. Folder lays out the source and the template and
// types the menu answers, and the tests then read back the file the run wrote. The parameterised
// cases cover each listed target and each listed reason for refusing a source. Single tests cover
// the full console text, a missing source or template, the satellite codes there and back, a
// target without a file and overwriting. Expected check sums come from the output file, while the
// other values are written out by hand.
std::string hex4(std::uint32_t v) {
  // Four digits and the terminating zero. The mask keeps the value to 16 bits, so the text always
  // fits, and 0x385 gives "0385".
  char s[5];
  std::snprintf(s, sizeof s, "%04X", v & 0xFFFF);
  return s;
}

std::string pid_report(int t, int s, int tv, int radio, std::uint16_t word_check, std::uint16_t byte_check) {
  return test::cleared() + "   Transponder:  " + std::to_string(t) + "\n   Service:      " + std::to_string(s) +
         "\n   TV-Liste:     " + std::to_string(tv) + "\n   Radio-Liste:  " + std::to_string(radio) +
         "\n   Bouquets:     0\n   WordCheck:    0x" + hex4(word_check) + "\n   ByteCheck:    0x" +
         hex4(byte_check) + "\n\n";
}

std::string sorted_names(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// A fresh working folder for one test. The source is always named src.bin, since run() types that
// name. Passing false for with_template leaves out Default.bin.
struct Folder {
  test::TempDir dir;
  explicit Folder(const Bytes& source, bool with_template = true) {
    imagekit::write_file(dir.file("src.bin"), source);
    if (with_template) test::copy_default_bin(dir.path());
  }
  test::RunResult run(const std::string& target_menu) {
    // The answers are the source kind, where 2 stands for a PID image, then the target and the
    // file name. For target 5 the program reads "2\n5\nsrc.bin\n".
    return test::run_brovik(dir.path(), "2\n" + target_menu + "\nsrc.bin\n");
  }
};

// One line of the target menu, the file it writes and what that file holds.
struct TargetCase {
  int menu;
  const char* file;
  // Can be smaller than file_size: the later layout ends at 115372 but its file has 115420 bytes,
  // the last 48 of them zero.
  std::size_t image_size;  // the layout the checks cover
  std::size_t file_size;
  // Low byte of the length field, which holds image_size - 16. For 115420 that is 115404 =
  // 0x1C2CC, so the header has 01 C2 CC.
  std::uint8_t length_low;
  std::uint8_t model;
  // Offset of seven big-endian words. For the sample they are 3 TV, 2 radio, 0, 4 transponders, 5
  // services, 0 and the 27 template records.
  std::size_t count_block;
  // The trailer bytes that differ between targets, at positions 4, 5 and 7 of the trailer.
  std::uint8_t f1, f2, f3;
  const char* result_line;
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << "menu " << c.menu; }

class PidToOtvTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PidToOtvTarget, WritesTheFinishedImageOfTheTarget) {
  const TargetCase& c = GetParam();
  Folder folder(test::sample_pid().bytes());
  const test::RunResult r = folder.run(std::to_string(c.menu));
  EXPECT_EQ(r.exit_code, 0);
  // The list has to match exactly, so a temporary file left behind by the run fails the test.
  EXPECT_EQ(test::list_dir(folder.dir.path()), sorted_names({"Default.bin", "src.bin", c.file}));
  const Bytes f = imagekit::read_file(folder.dir.file(c.file));
  ASSERT_EQ(f.size(), c.file_size);

  // Header: signature, length field, model byte and the source's bytes 12-15.
  EXPECT_EQ(slice(f, 0, 10), (Bytes{0x12, 0x34, 0x00, 0x01, 0xC2, c.length_low, 0x2C, c.model, 0x00, 0x00}));
  // Bytes 10 and 11 are left out here, because the byte check replaces the AB CD of the source. It
  // is compared further down.
  EXPECT_EQ(slice(f, 12, 4), (Bytes{0x01, 0x02, 0x03, 0x04}));
  // A TV and a radio service record, the first and the last transponder.
  EXPECT_EQ(slice(f, 16, 32), test::otv_service_record(1, "Das Erste", 0x0065, 0x0385));
  // The fifth service follows the three TV services, so its type is 2.
  EXPECT_EQ(slice(f, 16 + 32 * 4, 32), test::otv_service_record(2, "Radio Eins", 0x00A2, 0x0012));
  // The transponders start after room for 2000 service records: 16 + 32 * 2000 = 64016. Index 8
  // becomes code 2, 11494000 becomes the BCD bytes 11 49 40 00, and 01 92 stands for 19.2 degrees.
  EXPECT_EQ(slice(f, 64016, 40),
            test::otv_transponder_record(
                {2, 0x0001, 0x0431, {0x11, 0x49, 0x40, 0x00}, {0x22, 0x00, 0x00, 0x00}, {0x01, 0x92}, 0x08, 0x02}));
  // The fourth transponder has the seven-digit symbol rate 2750000, which is padded on the left to
  // 02 75 00 00. Its index 0 becomes code 23, and vertical is 0x0A where the first record has 0x08
  // for horizontal.
  EXPECT_EQ(slice(f, 64016 + 40 * 3, 40),
            test::otv_transponder_record(
                {23, 0x00AA, 0x0100, {0x12, 0x38, 0x00, 0x00}, {0x02, 0x75, 0x00, 0x00}, {0x00, 0x00}, 0x0A, 0x00}));
  EXPECT_EQ(slice(f, 98352, 1312), test::default_bin());
  // Count block, the Conax / SX padding and the trailer.
  EXPECT_EQ(slice(f, c.count_block, 14),
            (Bytes{0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x1B}));
  // The trailer takes the last 12 bytes of the image: the ten compared below and the word check in
  // the final two.
  const std::size_t trailer = c.image_size - 12;
  // The gap is empty in the standard and later layouts, as 115394 + 14 is already 115408. In the
  // Conax layout the trailer starts at 115416, which leaves eight zero bytes.
  EXPECT_EQ(slice(f, c.count_block + 14, trailer - c.count_block - 14), Bytes(trailer - c.count_block - 14, 0));
  EXPECT_EQ(slice(f, trailer, 10), (Bytes{0x08, 0x96, 0x06, 0x45, c.f1, c.f2, 0x20, c.f3, 0x00, 0x00}));
  // The later layout's file runs on to the standard length with zero bytes.
  EXPECT_EQ(slice(f, c.image_size, f.size()), Bytes(c.file_size - c.image_size, 0));

  // Both checks, summed here from the file's bytes.
  const std::uint16_t word_check = imagekit::word_sum(f, 12, c.image_size - 4);
  // This range reaches into the stored word check, so the program has to write the word check
  // first. The word sum starts at 12 and leaves out the byte check at 10, so the two do not depend
  // on each other in a circle.
  const std::uint16_t byte_check = imagekit::byte_sum(f, 15, c.image_size - 1);
  EXPECT_EQ(imagekit::be16_at(f, c.image_size - 2), word_check);
  EXPECT_EQ(imagekit::be16_at(f, 10), byte_check);

  const std::string tail = pid_report(4, 5, 3, 2, word_check, byte_check) + c.result_line + "\n" + test::kEnd;
  // Keeps the subtraction below from wrapping when the program printed less than the expected
  // ending.
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

// The later layout is 48 bytes shorter than the standard one, and the Conax layout is 8 bytes
// longer.
constexpr std::size_t kStd = 115420, kLater = 115372, kConax = 115428;

// Some targets share a file name, such as menus 4 and 8, which does no harm because each case has
// its own folder. The result line is given separately from the file, since the two can differ:
// menu 13 writes Matrix35CW.bin and reports Matrix35.bin.
INSTANTIATE_TEST_SUITE_P(
    Menu, PidToOtvTarget,
    ::testing::Values(
        TargetCase{2, "Matrix65.bin", kStd, kStd, 0xCC, 0x37, 115394, 0x03, 0x07, 0x00, "   -> Matrix65.bin <-"},
        TargetCase{3, "McZap.bin", kStd, kStd, 0xCC, 0x01, 115394, 0x03, 0x07, 0x00, "   -> McZap.bin <-"},
        TargetCase{4, "Matrix69.bin", kStd, kStd, 0xCC, 0x37, 115394, 0x03, 0x07, 0x00, "   -> Matrix69.bin <-"},
        TargetCase{5, "JSTV.bin", kStd, kStd, 0xCC, 0x34, 115394, 0x15, 0x06, 0x00, "   -> JSTV.bin <-"},
        TargetCase{6, "Conax.bin", kConax, kConax, 0xD4, 0x37, 115394, 0x09, 0x07, 0x01,
                   "   -> Conax.bin <- funktioniert noch nicht!!!"},
        TargetCase{7, "Action.bin", kStd, kStd, 0xCC, 0x37, 115394, 0x03, 0x07, 0x00, "   -> Action.bin <-"},
        TargetCase{8, "Matrix69.bin", kLater, kStd, 0x9C, 0x37, 115346, 0x24, 0x09, 0x02, "   -> Matrix69.bin <-"},
        TargetCase{9, "Action.bin", kLater, kStd, 0x9C, 0x37, 115346, 0x03, 0x07, 0x00, "   -> Action.bin <-"},
        TargetCase{10, "JSTV.bin", kLater, kStd, 0x9C, 0x34, 115346, 0x15, 0x10, 0x01, "   -> JSTV.bin <-"},
        TargetCase{11, "GSX_2MB.bin", kConax, kConax, 0xD4, 0x37, 115394, 0x09, 0x07, 0x01,
                   "   -> GSX_2MB.bin <- funktioniert noch nicht!!!"},
        TargetCase{12, "GSX_4MB.bin", kConax, kConax, 0xD4, 0x37, 115394, 0x09, 0x07, 0x01,
                   "   -> GSX_4MB.bin <- funktioniert noch nicht!!!"},
        TargetCase{13, "Matrix35CW.bin", kLater, kStd, 0x9C, 0x37, 115346, 0x03, 0x07, 0x00, "   -> Matrix35.bin <-"}),
    [](const auto& param_info) { return "Menu" + std::to_string(param_info.param.menu); });

TEST(PidToOtvChain, ShowsTheWholeRunOnTheConsole) {
  Folder folder(test::sample_pid().bytes());
  const test::RunResult r = folder.run("3");
  const Bytes f = imagekit::read_file(folder.dir.file("McZap.bin"));
  ASSERT_EQ(f.size(), kStd);
  // The checks in the report are taken from the file, so this test shows that console and file
  // agree. Whether the sums are right is tested for each target above.
  const std::string expected = test::menus(2) + "   Easy - bin? " + test::sample_listing() +
                               "   bin OK\n"
                               "   WordCheck\n"
                               "   bin OK\n"
                               "   ByteCheck\n"
                               "   bin OK\n"
                               "   bin OK\n" +
                               pid_report(4, 5, 3, 2, imagekit::be16_at(f, kStd - 2), imagekit::be16_at(f, 10)) +
                               "   -> McZap.bin <-\n" + test::kEnd;
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
}

// A rejected source: its line, the chain's line, "tmp.bin" removed, no
// finishing stage and no report.
struct RejectCase {
  const char* name;
  std::size_t offset;
  std::uint8_t value;
  // A negative value leaves that byte alone. The counts are big-endian words, so the two count
  // cases need both bytes set.
  int high;  // when set, the byte before `offset`
  const char* line;
  const char* hint = "";  // the line that says what the file is, with its line end; "" for none
};
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class PidToOtvReject : public ::testing::TestWithParam<RejectCase> {};

TEST_P(PidToOtvReject, EndsTheChainAndRemovesTheTemporaryFile) {
  const RejectCase& c = GetParam();
  Bytes source = test::sample_pid().bytes();
  source.at(c.offset) = c.value;
  // Uses offset - 1, so a case that sets high needs an offset of at least 1.
  if (c.high >= 0) source.at(c.offset - 1) = static_cast<std::uint8_t>(c.high);
  Folder folder(source);
  const test::RunResult r = folder.run("2");
  // The run ends under the heading of the service list, before any service is printed, and the
  // finishing stages leave no output.
  EXPECT_EQ(r.out, test::menus(2) + "   Easy - bin? " + test::cleared() +
                       "    bitte warten...\n\n    Service-Liste:\n\n" + c.line + "\n   bin OK\n" +
                       "   Die Quell.bin ist fehlerhaft!!\n" + c.hint + test::kEnd);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(test::list_dir(folder.dir.path()), "Default.bin src.bin");
}

// The counts are the smallest that are refused: 0x0191 is 401 transponders and 0x07D1 is 2001
// services.
INSTANTIATE_TEST_SUITE_P(
    Sources, PidToOtvReject,
    ::testing::Values(RejectCase{"SignatureByte", 1, 0x12, -1, "  fehler=1"},
                      // The length byte of an OTV-bin makes the file one.
                      RejectCase{"LengthLowByte", 5, 0xCC, -1, "  fehler=2",
                                 "   Das ist ein OTV-bin - als Quelle 1 w\xE4hlen\n"},
                      RejectCase{"ModelByte", 7, 0x37, -1, "  fehler=3"},
                      RejectCase{"TransponderCount", 19, 0x91, 0x01, "  fehler=4 (mehr als 400 Transponder)"},
                      RejectCase{"ServiceCount", 8027, 0xD1, 0x07, "  fehler=5 (mehr als 2000 Services)"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PidToOtvChain, MissingSourceIsReportedByEveryStage) {
  test::TempDir dir;
  test::copy_default_bin(dir.path());
  const test::RunResult r = test::run_brovik(dir.path(), "2\n2\nfehlt.bin\n");
  const std::string missing = "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n";
  // In place of the result line the target named as not written, then the
  // problem the clear before the report hid.
  const std::string why = "   \"fehlt.bin\": gibt es nicht\n";
  // The stages after the first failure still run and each reports the missing file, so the report
  // shows only zeros. The last two lines come from removing temporary files that were never made.
  EXPECT_EQ(r.out, test::menus(2) + "   Easy - bin? " + missing + why + missing + missing + missing +
                       pid_report(0, 0, 0, 0, 0, 0) + "   *** Matrix65.bin nicht geschrieben ***\n" + missing + why +
                       "Cannot find tmp.bin\nCannot find bin.tmp\n" + test::kEnd);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(test::list_dir(dir.path()), "Default.bin");
}

TEST(PidToOtvChain, EverySatelliteIndexGetsItsOtvCodeAndAnEasyConversionGivesTheIndexBack) {
  // The OTV code of each PID satellite index 0..33, written down here from
  // the two numberings; 0 for the indexes that have none.
  constexpr std::uint8_t kCodeOf[34] = {23, 22, 21, 20, 0,  19, 18, 17, 2,  3,  1,  4,  5,  6, 0, 7, 8,
                                        9,  10, 11, 12, 13, 14, 15, 16, 0, 24, 0, 25, 0, 0, 0, 0, 0};
  imagekit::PidImage pid;
  for (std::uint8_t index = 0; index < 34; ++index) {
    imagekit::PidTransponder tp;
    // The TSID marks each transponder with its index, so that the order can be checked after both
    // conversions.
    tp.tsid = static_cast<std::uint16_t>(100 + index);
    tp.satellite_index = index;
    pid.add_transponder(tp);
  }
  pid.set_counts_from_tables(0);
  pid.store_checks();
  Folder folder(pid.bytes());
  const test::RunResult to_otv = folder.run("2");
  ASSERT_EQ(to_otv.exit_code, 0);
  const Bytes otv = imagekit::read_file(folder.dir.file("Matrix65.bin"));
  ASSERT_EQ(otv.size(), kStd);
  for (std::size_t index = 0; index < 34; ++index) {
    // An index without a code is passed on as it is. Index 4 is stored as 4, which is also the
    // code of index 11.
    const std::uint8_t code = kCodeOf[index] != 0 ? kCodeOf[index] : static_cast<std::uint8_t>(index);
    EXPECT_EQ(otv[64016 + 40 * index], code) << "index " << index;
  }

  // Back to a PID image, through the OTV-to-Easy chain.
  const test::RunResult to_easy = test::run_brovik(folder.dir.path(), "1\n1\nMatrix65.bin\n");
  ASSERT_EQ(to_easy.exit_code, 0) << to_easy.out;
  const Bytes easy = imagekit::read_file(folder.dir.file("Easy.bin"));
  ASSERT_EQ(easy.size(), 112042u);
  for (std::size_t index = 0; index < 34; ++index) {
    // The transponder table of a PID image starts at 24 with 20 bytes per record. The TSID comes
    // first and the satellite index is at byte 17, so the record for index 33 starts at 684.
    const std::size_t record = 24 + 20 * index;
    EXPECT_EQ(imagekit::be16_at(easy, record), 100 + index) << "the transponders keep their order";
    // The other indexes are skipped, because their stored byte can equal the code of another
    // satellite and does not lead back to one index.
    if (kCodeOf[index] != 0) {
      EXPECT_EQ(easy[record + 17], index) << "index " << index;
    }
  }
}

TEST(PidToOtvChain, TargetSixtyTypedDirectlyWritesNoTargetFile) {
  Folder folder(test::sample_pid().bytes());
  const test::RunResult r = folder.run("60");
  EXPECT_EQ(test::list_dir(folder.dir.path()), "Default.bin src.bin");
  // The finishing stages run for this target too. Their lines have to follow the listing directly
  // and lead straight into the clear before the report.
  const std::string finishing = "   bin OK\n   WordCheck\n   bin OK\n   ByteCheck\n   bin OK\n";
  EXPECT_NE(r.out.find(test::sample_listing() + finishing + test::cleared()), std::string::npos);
  // The report ends with its blank line: no result line, no "Eingabefehler".
  const std::string tail = "\n   ByteCheck:    0x";
  // The colon and 0x keep this from matching the plain ByteCheck line of the finishing stage. The
  // + 4 below skips the four hex digits, whose value is not tested here.
  const std::size_t at = r.out.rfind(tail);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(r.out.substr(at + tail.size() + 4), "\n\n" + test::kEnd);
  EXPECT_EQ(r.out.find("Eingabefehler"), std::string::npos);
  // Its last stage, the byte sum, returned ok: the run succeeded.
  EXPECT_EQ(r.exit_code, 0);
}

TEST(PidToOtvChain, MissingTemplateIsNamedAndTheImageStaysValid) {
  Folder folder(test::sample_pid().bytes(), false);
  const test::RunResult r = folder.run("2");
  EXPECT_NE(r.out.find("     \n   *** Default.bin fehlt oder ist zu kurz ***\n\n   bin OK\n"), std::string::npos);
  const Bytes f = imagekit::read_file(folder.dir.file("Matrix65.bin"));
  ASSERT_EQ(f.size(), kStd);
  // The area of the template stays zero, and the image keeps its full size and layout.
  EXPECT_EQ(slice(f, 98352, 1312), Bytes(1312, 0));
  // Both sums are taken again over the file with the empty area, so the stored checks have to fit
  // the image as it was really written.
  EXPECT_EQ(imagekit::be16_at(f, kStd - 2), imagekit::word_sum(f, 12, kStd - 4));
  EXPECT_EQ(imagekit::be16_at(f, 10), imagekit::byte_sum(f, 15, kStd - 1));
}

TEST(PidToOtvChain, ExistingTargetFileIsOverwritten) {
  Folder folder(test::sample_pid().bytes());
  // The old file is longer than the new image, so the size shows that nothing of it remains after
  // the end.
  imagekit::write_file(folder.dir.file("JSTV.bin"), Bytes(200000, 0xEE));
  folder.run("5");
  EXPECT_EQ(imagekit::read_file(folder.dir.file("JSTV.bin")).size(), kStd);
}

}  // namespace
}  // namespace brovik
