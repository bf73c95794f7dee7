// SPDX-License-Identifier: GPL-3.0-or-later
// The dbox chain end to end: the built program, run in a fresh folder with
// typed answers, source 6.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "convert/dbox_to_otv/dvb_expect.h"
#include "imagekit/stress_images.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using imagekit::Bytes;
using imagekit::DboxService;
using imagekit::read_file;
using imagekit::write_file;

// The typed file name is not echoed, so in the expected output whatever comes next follows the
// prompt directly.
const std::string kPrompt = "   dbox - DVB? ";
// This status line appears after refused lists as well as converted ones, so it is no sign of
// success; the exit code and the report are.
const std::string kBinOk = "   bin OK\n";

// The four 16-bit numbers come in the order in which the listing shows them. The two single bytes
// are not listed; they reach only the output record.
DboxService service(std::uint8_t type, const std::string& name, std::uint16_t n9, std::uint16_t n11,
                    std::uint16_t n31, std::uint16_t n63, std::uint8_t f5, std::uint8_t f6) {
  DboxService s;
  s.type = type;
  s.name = name;
  s.number9 = n9;
  s.number11 = n11;
  s.number31 = n31;
  s.number63 = n63;
  s.field5 = f5;
  s.field6 = f6;
  return s;
}

// Runs source 6, target `target`, with the list written as "list.dvb".
RunResult run_dbox(const TempDir& dir, const Bytes& list, const std::string& target = "2") {
  // The list must not be called "tmp.dvb", because that is the chain's output and is refused as a
  // source.
  write_file(dir.file("list.dvb"), list);
  return run_brovik(dir.path(), "6\n" + target + "\nlist.dvb\n");
}

// What a run shows: menus, prompt, the listing, the status line, the report
// and the line naming the file written.
std::string transcript(const std::string& listing, int tv, int radio, int nvod, int service) {
  return menus(6) + kPrompt + listing + kBinOk + dbox_report(tv, radio, nvod, service) + "   -> tmp.dvb <-\n\n" +
         kEnd;
}

// The first bytes of a PNG picture, then bytes of its kind.
Bytes png_like() {
  Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'};
  b.resize(64 * 50, 0x00);
  for (std::size_t i = 16; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 29 + 7);
  b[27] = 0x02;  // the first record fits
  return b;
}

Bytes text_of(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "Eine Textzeile, wie sie ein Editor schreibt.\n";
  text.resize(size);
  return Bytes(text.begin(), text.end());
}

Bytes random_bytes(std::size_t size, std::uint32_t seed) {
  Bytes b(size);
  for (auto& v : b) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>(seed >> 16);
  }
  return b;
}

// A source that is no service list: its fault line, the status line, the
// line that the source is faulty and what the file is; no report, exit 1,
// and an existing "tmp.dvb" stays byte for byte.
TEST(DboxChain, ASourceThatIsNoServiceListIsRefusedAndAnExistingTmpDvbStays) {
  const std::string refused = "   Die Quell.bin ist fehlerhaft!!\n";
  const struct {
    const char* name;
    Bytes source;
    std::string lines;
  } cases[] = {
      {"empty", {}, "  fehler=6 (File zu kurz)\n" + kBinOk + refused},
      {"63 bytes", Bytes(63, 0x01), "  fehler=6 (File zu kurz)\n" + kBinOk + refused},
      {"an OTV-bin", imagekit::stress_otv_image(3, 2),
       "  fehler=7 (keine dbox-Liste)\n" + kBinOk + refused + "   Das ist ein OTV-bin - als Quelle 1 w\xE4hlen\n"},
      {"a PID-bin", imagekit::stress_pid_image(3, 2),
       "  fehler=7 (keine dbox-Liste)\n" + kBinOk + refused +
           "   Das ist ein PID-bin (Easy) - als Quelle 2 w\xE4hlen\n"},
      // Whole records whose type bytes are no list's: the first that does
      // not fit is named, and nothing is listed before the verdict.
      {"a PNG picture", png_like(),
       "  fehler=7 (keine dbox-Liste)\n   Typbyte (Feld 28) von Datensatz 2 ist 0x56\n" + kBinOk + refused},
      {"a text", text_of(64 * 12),
       "  fehler=7 (keine dbox-Liste)\n   Typbyte (Feld 28) von Datensatz 1 ist 0x20\n" + kBinOk + refused},
      {"zeros", Bytes(64 * 40, 0x00), "  fehler=7 (keine dbox-Liste)\n   kein Service\n" + kBinOk + refused},
      {"random bytes", random_bytes(64 * 300, 5),
       "  fehler=7 (keine dbox-Liste)\n   Typbyte (Feld 28) von Datensatz 1 ist 0x09\n" + kBinOk + refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Bytes older = dbox_list({service(1, "Alt", 1, 2, 3, 4, 0, 0)});
    write_file(dir.file("tmp.dvb"), older);
    const RunResult r = run_dbox(dir, c.source);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, menus(6) + kPrompt + "\n" + c.lines + kEnd);
    EXPECT_EQ(read_file(dir.file("tmp.dvb")), older);
    EXPECT_EQ(list_dir(dir.path()), "list.dvb tmp.dvb");
    // The same through the command line.
    const RunResult cmd = run_brovik_args(dir.path(), {"convert", "--von", "dbox", "--nach", "matrix65", "list.dvb"});
    EXPECT_EQ(cmd.exit_code, 1);
    EXPECT_NE(cmd.out.find(c.lines.substr(0, c.lines.find(kBinOk))), std::string::npos) << cmd.out;
    EXPECT_EQ(read_file(dir.file("tmp.dvb")), older);
    EXPECT_EQ(list_dir(dir.path()), "list.dvb tmp.dvb");
  }
}

TEST(DboxChain, AListWithAPartialLastRecordConvertsAsAlways) {
  TempDir dir;
  Bytes list = dbox_list({service(1, "Das Erste", 1, 1101, 28106, 0x0100, 0x04, 0x41)});
  // 40 bytes are less than one 64-byte input record, so they are no record and no fault: the exit
  // code stays 0 and the output has one record.
  list.resize(list.size() + 40, 0x00);
  const RunResult r = run_dbox(dir, list);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, transcript("\n    Das Erste, 1, 1101, 28106, 256\n        ", 1, 0, 0, 1));
  EXPECT_EQ(read_file(dir.file("tmp.dvb")).size(), 48u);
}

TEST(DboxChain, OneTvRecordGives48BytesAndCountsOneTvService) {
  TempDir dir;
  const DboxService tv = service(1, "Das Erste", 1, 1101, 28106, 0x0100, 0x04, 0x41);
  const RunResult r = run_dbox(dir, dbox_list({tv}));
  EXPECT_EQ(r.out, transcript("\n    Das Erste, 1, 1101, 28106, 256\n        ", 1, 0, 0, 1));
  const Bytes dvb = read_file(dir.file("tmp.dvb"));
  // The output is a 16-byte header plus 32 bytes for each exported service.
  EXPECT_EQ(dvb.size(), 48u);
  EXPECT_EQ(dvb, dvb_file({tv}));
}

TEST(DboxChain, MixedListExportsTvAndNvodInInputOrderThenRadio) {
  TempDir dir;
  // Radio comes first and between the others on purpose, so the output order can only be right if
  // radio is held back until the rest is done. Within each group the input order stays: Bayern 3
  // before Bären Radio.
  const std::vector<DboxService> in = {
      service(2, "Bayern 3", 1, 1093, 28404, 0x0011, 0x6D, 0x66),
      service(1, "Das Erste", 1, 1101, 28106, 0x0012, 0x00, 0x01),
      service(4, "Premiere NVOD", 133, 4, 10, 0x0013, 0x27, 0x10),
      service(2, "B\xE4ren Radio", 1, 1079, 28430, 0x0014, 0x6D, 0x67),
      service(1, "ZDF", 1, 1079, 28006, 0x0015, 0x6D, 0x66),
  };
  const RunResult r = run_dbox(dir, dbox_list(in));

  // Each service line is followed by a line break and four blanks, and four more blanks stand
  // before the radio group. That is why the first radio line is indented by eight and the second
  // by four, and why a list without radio ends in eight blanks.
  const std::string listing =
      "\n"
      "    Das Erste, 1, 1101, 28106, 18\n"
      "    Premiere NVOD, 133, 4, 10, 19\n"
      "    ZDF, 1, 1079, 28006, 21\n"
      "        Bayern 3, 1, 1093, 28404, 17\n"
      "    B\xE4ren Radio, 1, 1079, 28430, 20\n"
      "    ";
  // 2 TV, 2 radio and 1 NVOD make the total of 5.
  EXPECT_EQ(r.out, transcript(listing, 2, 2, 1, 5));

  // The exact bytes of the header and of each record, written out here.
  auto rec = [](std::uint8_t type, const std::string& name, std::uint8_t b1, std::uint8_t b2) {
    // A record is two zero bytes, the type, the name in 22 bytes, three zero bytes, the two single
    // bytes and two more zero bytes. The four listed numbers do not appear in it.
    Bytes b = {0x00, 0x00, type};
    // A shorter name is filled up with zero bytes, so the fields after it keep their places.
    for (std::size_t i = 0; i < 22; ++i) b.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0x00);
    b.insert(b.end(), {0x00, 0x00, 0x00, b1, b2, 0x00, 0x00});
    return b;
  };
  Bytes expected = {0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC, 0x2C, 0x37, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  for (const Bytes& b : {rec(1, "Das Erste", 0x00, 0x01), rec(4, "Premiere NVOD", 0x27, 0x10), rec(1, "ZDF", 0x6D, 0x66),
                         rec(2, "Bayern 3", 0x6D, 0x66), rec(2, "B\xE4ren Radio", 0x6D, 0x67)}) {
    // Guards the layout written by hand above: 3 + 22 + 7 bytes.
    ASSERT_EQ(b.size(), 32u);
    // Appended in export order: TV and NVOD as they came, then radio.
    expected.insert(expected.end(), b.begin(), b.end());
  }
  EXPECT_EQ(read_file(dir.file("tmp.dvb")), expected);
}

// Whether a service of another type is exported depends on where it stands, so the same type 3 is
// used twice: before the first TV record it is dropped, straight after one it is kept and listed
// with the TV group.
TEST(DboxChain, OtherTypeIsExportedAfterATvRecordButNotAsTheFirstRecord) {
  TempDir dir;
  const DboxService teletext_first = service(3, "Text vorn", 2, 2, 2, 2, 0x01, 0x02);
  const DboxService tv = service(1, "RTL", 1, 1089, 12003, 3, 0x03, 0x04);
  const DboxService teletext_after_tv = service(3, "Text nach TV", 5, 6, 7, 8, 0x05, 0x06);
  const RunResult r = run_dbox(dir, dbox_list({teletext_first, tv, teletext_after_tv}));
  const std::string listing =
      "\n"
      "    RTL, 1, 1089, 12003, 3\n"
      "    Text nach TV, 5, 6, 7, 8\n"
      "        ";
  // The kept service adds to the total only, so 1 TV service stands beside a total of 2.
  EXPECT_EQ(r.out, transcript(listing, 1, 0, 0, 2));
  const Bytes dvb = read_file(dir.file("tmp.dvb"));
  EXPECT_EQ(dvb, dvb_file({tv, teletext_after_tv}));
  // 16 + 2 * 32 bytes: the dropped first record leaves no gap.
  ASSERT_EQ(dvb.size(), 80u);
  // 16 skips the header, 32 the first record, and 2 leads to the type byte of the second.
  EXPECT_EQ(dvb[16 + 32 + 2], 3) << "the record keeps its own type byte";
}

TEST(DboxChain, HighBitNumbersAreShownNegative) {
  TempDir dir;
  // 0xFFFE is read as a signed 16-bit number, 65534 - 65536 = -2. All four numbers carry it, so
  // each column is checked for the sign.
  const DboxService s = service(1, "Minus", 0xFFFE, 0xFFFE, 0xFFFE, 0xFFFE, 0, 0);
  const RunResult r = run_dbox(dir, dbox_list({s}));
  EXPECT_EQ(r.out, transcript("\n    Minus, -2, -2, -2, -2\n        ", 1, 0, 0, 1));
}

TEST(DboxChain, TenBytesAfterTheLastWholeRecordAreIgnored) {
  TempDir dir;
  const std::vector<DboxService> whole = {service(1, "Sat.1", 1, 1, 1, 1, 0x11, 0x12),
                                          service(2, "Radio Eins", 2, 2, 2, 2, 0x21, 0x22)};
  Bytes list = dbox_list(whole);
  // The tail is the beginning of a real TV record and not just zeros, so reading past the last
  // whole record would add a service to the listing and the counts.
  const Bytes tail = imagekit::dbox_record(service(1, "Rest", 9, 9, 9, 9, 0x91, 0x92));
  list.insert(list.end(), tail.begin(), tail.begin() + 10);  // 64 * 2 + 10 bytes
  const RunResult r = run_dbox(dir, list);
  const std::string listing =
      "\n"
      "    Sat.1, 1, 1, 1, 1\n"
      "        Radio Eins, 2, 2, 2, 2\n"
      "    ";
  EXPECT_EQ(r.out, transcript(listing, 1, 1, 0, 2));
  // TV already stands before radio here, so the input order is also the output order.
  EXPECT_EQ(read_file(dir.file("tmp.dvb")), dvb_file(whole));
}

TEST(DboxChain, MissingListCreatesNoTmpDvbAndReportsZeroCounts) {
  TempDir dir;
  // The file is never created, so opening it fails. The report still comes, with zeros, but the
  // "bin OK" line does not.
  const RunResult r = run_brovik(dir.path(), "6\n2\nfehlt.dvb\n");
  EXPECT_EQ(r.exit_code, 1);
  // The chain clears nothing: the problem is still in sight and is not repeated.
  EXPECT_EQ(r.out, menus(6) + kPrompt + "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n" +
                       "   \"fehlt.dvb\": gibt es nicht\n" + dbox_report(0, 0, 0, 0) + kEnd);
  EXPECT_EQ(list_dir(dir.path()), "");
}

// The list typed is the export's own file: left as it was, and the line
// after the status line says why (also through a link to it).
TEST(DboxChain, ListNamedTmpDvbIsLeftAsItWasAndTheRunSaysWhy) {
  TempDir dir;
  const Bytes list = dbox_list({service(1, "ARD", 1, 2, 3, 4, 0, 0)});
  write_file(dir.file("tmp.dvb"), list);
  ASSERT_EQ(symlink("tmp.dvb", dir.file("liste.dvb").c_str()), 0);
  for (const char* typed : {"tmp.dvb", "liste.dvb"}) {
    SCOPED_TRACE(typed);
    const RunResult r = run_brovik(dir.path(), std::string("6\n2\n") + typed + "\n");
    EXPECT_EQ(r.out, menus(6) + kPrompt + "   *** keine *.bin im Arbeitsverzeichnis ***\n" +
                         "   \"tmp.dvb\": ist die Liste selbst - bitte umbenennen\n" + dbox_report(0, 0, 0, 0) + kEnd);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(read_file(dir.file("tmp.dvb")), list);
  }
}

TEST(DboxChain, RemovesNoFile) {
  TempDir dir;
  // Other chains use these two names for their temporary files. This one does not need them, so
  // files of the user with these names must stay, with their content.
  write_file(dir.file("tmp.bin"), {1});
  write_file(dir.file("bin.tmp"), {2});
  const DboxService tv = service(1, "ARD", 1, 2, 3, 4, 0, 0);
  const RunResult r = run_dbox(dir, dbox_list({tv}));
  EXPECT_EQ(r.out, transcript("\n    ARD, 1, 2, 3, 4\n        ", 1, 0, 0, 1));
  EXPECT_EQ(list_dir(dir.path()), "bin.tmp list.dvb tmp.bin tmp.dvb");
  EXPECT_EQ(read_file(dir.file("tmp.bin")), Bytes{1});
  EXPECT_EQ(read_file(dir.file("bin.tmp")), Bytes{2});
}

// The parameter is the target number as typed, kept as text because it goes straight into the
// program's input.
class DboxTargets : public ::testing::TestWithParam<const char*> {};

// Every target number that maps to target code 2 starts the chain.
TEST_P(DboxTargets, StartTheDboxChain) {
  TempDir dir;
  // A list with NVOD alone shows that this type, unlike type 3, needs no TV record before it; it
  // counts once as NVOD and once in the total.
  const DboxService nvod = service(4, "NVOD", 7, 7, 7, 7, 0, 0);
  const RunResult r = run_dbox(dir, dbox_list({nvod}), GetParam());
  EXPECT_EQ(r.out, transcript("\n    NVOD, 7, 7, 7, 7\n        ", 0, 0, 1, 1));
  EXPECT_EQ(read_file(dir.file("tmp.dvb")), dvb_file({nvod}));
}

// Each number becomes a test of its own, so a failure names the target. Target 14 is left out
// because with source 6 it leads to another chain with a different prompt.
INSTANTIATE_TEST_SUITE_P(TypedNumbers, DboxTargets, ::testing::Values("2", "7", "9", "13"));

}  // namespace
}  // namespace brovik::test
