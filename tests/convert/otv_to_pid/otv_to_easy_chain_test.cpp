// SPDX-License-Identifier: GPL-3.0-or-later
// The OTV-to-Easy chain, run through the built program in a fresh folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "imagekit/image_file.h"
#include "imagekit/otv_image.h"
#include "imagekit/pid_image.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using imagekit::OtvImage;
using test::cleared;
using test::kEnd;
using test::menus;
using test::run_brovik;
using test::TempDir;

constexpr std::size_t kEasySize = 112042;
constexpr std::size_t kPidServices = 8040;

const std::string kHeadings =
    "    bitte warten...\n"
    "\n"
    "    Transponder-Liste:\n"
    "\n";
const std::string kEndOfTable =
    "\n"
    "   ende der Transponder-Liste\n"
    "\n"
    "   bitte warten...\n"
    "\n"
    "   Service-Liste:\n"
    "\n";
const std::string kPrompt = "   Matrix/McZap - bin? ";

std::string hex4(unsigned v) {
  char s[8];
  std::snprintf(s, sizeof s, "%04X", v & 0xFFFF);
  return s;
}

Bytes slice(const Bytes& b, std::size_t offset, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(offset), b.begin() + static_cast<std::ptrdiff_t>(offset + n));
}

// Three transponders (Hotbird, Astra, an unknown satellite) and one service
// of each type, one of them retyped by the Astra rule.
OtvImage mixed_source() {
  OtvImage img;
  img.add_transponder({1, 0x013E, 0x0001, 10719000, 27500000, 0x0A});
  img.add_transponder({2, 0x0001, 0x0401, 11494000, 22000000, 0x08});
  img.add_transponder({30, 0x0055, 0x0066, 12000000, 27500000, 0x0A});
  img.add_service({1, "Das Erste", 0x0065, 0x0011, 0x02, 1});
  img.add_service({1, "ZDF", 0x0005, 898, 0x00, 2});  // Astra rule: type 9
  img.add_service({2, "Bayern 3", 0x00C8, 0x0003, 0x01, 3});
  img.add_service({3, "Text", 0x0001, 0x0002, 0x00, 4});
  img.add_service({4, "NVOD", 0x0003, 0x0004, 0x0F, 5});
  img.set_counts_from_tables();  // TV list 4, radio list 1, 3 transponders, 5 services
  img.store_checks();
  return img;
}

TEST(OtvToEasyChain, ConvertsAnOtvImageIntoEasyBin) {
  TempDir dir;
  imagekit::write_file(dir.file("src.bin"), mixed_source().bytes());
  const test::RunResult r = run_brovik(dir.path(), "1\n1\nsrc.bin\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(test::list_dir(dir.path()), "Easy.bin src.bin");

  const Bytes easy = imagekit::read_file(dir.file("Easy.bin"));
  ASSERT_EQ(easy.size(), kEasySize);
  EXPECT_EQ(slice(easy, 0, 8), (Bytes{0x12, 0x34, 0x00, 0x01, 0xB5, 0x9A, 0x2C, 0x01}));
  EXPECT_EQ(slice(easy, 18, 2), (Bytes{0x00, 0x03}));  // transponder count
  // The Astra transponder.
  EXPECT_EQ(slice(easy, 24 + 20, 20), (Bytes{0x04, 0x01, 0x00, 0x01, 0x00, 0xAF, 0x62, 0x70, 0x00, 0x00, 0x00,
                                             0x00, 0x01, 0x4F, 0xB1, 0x80, 0x00, 0x08, 0x00, 0x00}));
  // Service count, TV list, radio list.
  EXPECT_EQ(slice(easy, 8026, 6), (Bytes{0x00, 0x05, 0x00, 0x04, 0x00, 0x01}));
  // The retyped service.
  Bytes zdf(52, 0);
  zdf[0] = 'Z';
  zdf[1] = 'D';
  zdf[2] = 'F';
  zdf[22] = 0x09;
  zdf[24] = 0x00;
  zdf[25] = 0x05;
  zdf[26] = 0x03;
  zdf[27] = 0x82;
  EXPECT_EQ(slice(easy, kPidServices + 52, 52), zdf);
  EXPECT_EQ(easy[kPidServices + 4 * 52 + 22], 0xF4);  // NVOD with flags 0x0F
  EXPECT_EQ(slice(easy, kPidServices + 5 * 52, 112040 - (kPidServices + 5 * 52)),
            Bytes(112040 - (kPidServices + 5 * 52), 0));

  // Both checks, summed here from the finished file.
  unsigned words = 0;
  for (std::size_t k = 12; k < 112040; k += 2) words += easy[k] * 256u + easy[k + 1];
  unsigned bytes = 0;
  for (std::size_t k = 13; k < kEasySize; ++k) bytes += easy[k];
  EXPECT_EQ(easy[112040] * 256u + easy[112041], words % 65536);
  EXPECT_EQ(easy[10] * 256u + easy[11], bytes % 65536);

  const std::string expected =
      menus(1) + kPrompt + cleared() + kHeadings +
      "       10719000, 27500000, v, Hotbird 13\xB0" "E, \n"
      "       11494000, 22000000, h, Astra 19,2\xB0" "E, \n"
      "       12000000, 27500000, v, belibig, \n" +
      kEndOfTable +
      "       Das Erste\n"
      "       ZDF\n"
      "       Bayern 3\n"
      "       Text\n"
      "       NVOD\n"
      "   bin OK\n"
      "   bin OK\n"
      "   WordCheck\n"
      "   bin OK\n"
      "   ByteCheck\n"
      "   bin OK\n"
      "   bin OK\n" +
      cleared() +
      "   Transponder:  3\n"
      "   Service:      5\n"
      "   TV-Liste:     4\n"
      "   Radio-Liste:  1\n"
      "   WordCheck:    0x" + hex4(words) + "\n"
      "   ByteCheck:    0x" + hex4(bytes) + "\n"
      "\n"
      "   Servicetyp:\n"
      "   Typ1: 2 (digital TV)\n"
      "   Typ2: 1  (digital Radio)\n"
      "   Typ3: 1    (TeleText)\n"
      "   Typ4: 1    (NVOD Ref.)\n"
      "\n"
      "   -> Easy.bin <-\n" +
      kEnd;
  EXPECT_EQ(r.out, expected);
}

TEST(OtvToEasyChain, FaultySourceIsReportedAndOnlyTheSourceRemains) {
  struct Case {
    std::string name;
    Bytes source;
    std::string listing;  // what the first stage writes
  };
  Bytes bad_signature = mixed_source().bytes();
  bad_signature[1] = 0x00;
  OtvImage crowded;
  for (int k = 0; k < 401; ++k) crowded.add_transponder({1, 1, 1, 10700000, 27500000, 0x08});
  std::string crowded_listing;
  for (int k = 0; k < 400; ++k) crowded_listing += "       10700000, 27500000, h, Hotbird 13\xB0" "E, \n";
  Bytes bad_trailer = mixed_source().bytes();
  bad_trailer[115411] = 0x00;
  const std::string mixed_listing =
      "       10719000, 27500000, v, Hotbird 13\xB0" "E, \n"
      "       11494000, 22000000, h, Astra 19,2\xB0" "E, \n"
      "       12000000, 27500000, v, belibig, \n" +
      kEndOfTable;
  const std::vector<Case> cases = {
      {"bad signature", bad_signature, "  fehler=1\n"},
      {"bad trailer", bad_trailer, mixed_listing + "  fehler=3\n"},
      {"401 transponders", crowded.bytes(), crowded_listing + "  fehler=4 (mehr als 400 Transponder)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    imagekit::write_file(dir.file("src.bin"), c.source);
    const test::RunResult r = run_brovik(dir.path(), "1\n1\nsrc.bin\n");
    EXPECT_EQ(r.out, menus(1) + kPrompt + cleared() + kHeadings + c.listing +
                         "   bin OK\n"
                         "   bin OK\n"
                         "   Die Quell.bin ist fehlerhaft!!\n" +
                         kEnd);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(test::list_dir(dir.path()), "src.bin");
  }
}

TEST(OtvToEasyChain, MissingSourceRunsEveryStageAndReportsZeros) {
  TempDir dir;
  const test::RunResult r = run_brovik(dir.path(), "1\n1\nnone.bin\n");
  const std::string missing = "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n";
  const std::string why = "   \"none.bin\": gibt es nicht\n";
  EXPECT_EQ(r.out, menus(1) + kPrompt + cleared() + kHeadings + missing + why + missing + missing + missing + missing +
                       cleared() +
                       "   Transponder:  0\n"
                       "   Service:      0\n"
                       "   TV-Liste:     0\n"
                       "   Radio-Liste:  0\n"
                       "   WordCheck:    0x0000\n"
                       "   ByteCheck:    0x0000\n"
                       "\n"
                       "   Servicetyp:\n"
                       "   Typ1: 0 (digital TV)\n"
                       "   Typ2: 0  (digital Radio)\n"
                       "   Typ3: 0    (TeleText)\n"
                       "   Typ4: 0    (NVOD Ref.)\n"
                       "\n"
                       "   *** Easy.bin nicht geschrieben ***\n" +
                       missing + why +
                       "Cannot find tmp.bin\n"
                       "Cannot find bin.tmp\n" +
                       kEnd);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(test::list_dir(dir.path()), "");
}

TEST(OtvToEasyChain, ExistingEasyBinIsOverwritten) {
  TempDir dir;
  imagekit::write_file(dir.file("src.bin"), mixed_source().bytes());
  imagekit::write_file(dir.file("Easy.bin"), Bytes(200000, 0xAA));
  run_brovik(dir.path(), "1\n1\nsrc.bin\n");
  const Bytes easy = imagekit::read_file(dir.file("Easy.bin"));
  ASSERT_EQ(easy.size(), kEasySize);
  EXPECT_EQ(easy[100000], 0x00);
}

// ---- Round trip: PID image -> OTV image -> Easy.bin -----------------------

struct TripTransponder {
  std::uint16_t tsid, onid;
  std::uint32_t frequency;
  bool vertical;
  std::uint32_t symbol_rate;
  std::uint8_t satellite_index;
  std::uint8_t satellite_code;  // the OTV code the index stands for
};

struct TripService {
  std::string name;
  std::uint16_t a, b;
};

const std::vector<TripTransponder> kTripTransponders = {
    {0x0401, 0x0001, 11494000, false, 22000000, 8, 2},
    {0x2134, 0x013E, 10719000, true, 27500000, 10, 1},
    {0x0007, 0x0008, 12692500, false, 6111000, 7, 17},
    {0xFFFF, 0x8000, 99999999, true, 1, 0, 23},
};
// The first two are the TV list, the third the radio list. The values B
// stay clear of the Astra rule.
const std::vector<TripService> kTripServices = {
    {"Das Erste", 0x0065, 0x0011},
    {"ABCDEFGHIJKLMNOPQRSTUV", 0xFFFF, 0x1234},
    {"Bayern 3 \xC4\xD6", 0x00C8, 0x0003},
};

Bytes trip_pid_image() {
  imagekit::PidImage pid;
  for (const TripTransponder& t : kTripTransponders)
    pid.add_transponder({t.tsid, t.onid, t.frequency, static_cast<std::uint8_t>(t.vertical ? 0x10 : 0x00),
                         t.symbol_rate, t.satellite_index});
  for (const TripService& s : kTripServices) pid.add_service({s.name, 1, s.a, s.b});
  pid.set_counts_from_tables(2);
  pid.store_checks();
  return pid.bytes();
}

// The same content as an OTV image, as the PID-to-OTV chain writes it.
Bytes trip_otv_image() {
  OtvImage otv;
  for (const TripTransponder& t : kTripTransponders)
    otv.add_transponder({t.satellite_code, t.onid, t.tsid, t.frequency, t.symbol_rate,
                         static_cast<std::uint8_t>(t.vertical ? 0x0A : 0x08)});
  for (std::size_t k = 0; k < kTripServices.size(); ++k)
    otv.add_service({static_cast<std::uint8_t>(k < 2 ? 1 : 2), kTripServices[k].name, kTripServices[k].a,
                     kTripServices[k].b, 0, 0});
  otv.set_counts(2, 1, 4, 3, 0, 27);
  otv.store_checks();
  return otv.bytes();
}

// Easy.bin holds the PID image's transponder records, counts, names and values.
void expect_same_content(const Bytes& easy, const Bytes& pid) {
  ASSERT_EQ(easy.size(), kEasySize);
  EXPECT_EQ(slice(easy, 18, 2), slice(pid, 18, 2));
  for (std::size_t j = 0; j < kTripTransponders.size(); ++j) {
    SCOPED_TRACE("transponder " + std::to_string(j));
    EXPECT_EQ(slice(easy, 24 + 20 * j, 20), slice(pid, 24 + 20 * j, 20));
  }
  EXPECT_EQ(slice(easy, 8026, 6), slice(pid, 8026, 6));
  for (std::size_t k = 0; k < kTripServices.size(); ++k) {
    SCOPED_TRACE("service " + std::to_string(k));
    const std::size_t r = kPidServices + 52 * k;
    EXPECT_EQ(slice(easy, r, 22), slice(pid, r, 22));          // name
    EXPECT_EQ(slice(easy, r + 24, 4), slice(pid, r + 24, 4));  // values A and B
  }
}

TEST(OtvToEasyChain, OtvImageOfAPidImageComesBackWithTheSameValues) {
  TempDir dir;
  imagekit::write_file(dir.file("Matrix65.bin"), trip_otv_image());
  run_brovik(dir.path(), "1\n1\nMatrix65.bin\n");
  expect_same_content(imagekit::read_file(dir.file("Easy.bin")), trip_pid_image());
}

TEST(OtvToEasyChain, PidImageComesBackThroughThePidToOtvChain) {
  TempDir dir;
  imagekit::write_file(dir.file("pid.bin"), trip_pid_image());
  imagekit::write_file(dir.file("Default.bin"), Bytes(1312, 0x20));
  run_brovik(dir.path(), "2\n2\npid.bin\n");
  ASSERT_TRUE(test::file_exists(dir.file("Matrix65.bin")));
  const test::RunResult r = run_brovik(dir.path(), "1\n1\nMatrix65.bin\n");
  EXPECT_EQ(r.exit_code, 0);
  expect_same_content(imagekit::read_file(dir.file("Easy.bin")), trip_pid_image());
}

}  // namespace
}  // namespace brovik
