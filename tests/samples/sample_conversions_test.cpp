// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions a newcomer runs in the demo folder, on the sample files:
// the console's report against the channel table and the files left behind
// against images built independently from the same table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "imagekit/otv_image.h"
#include "imagekit/pid_image.h"
#include "samples/sample_folder.h"
#include "samples/sample_images.h"
#include "support/max71_expect.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using imagekit::be16_at;
using imagekit::Bytes;
using imagekit::read_file;
using samples::ServiceKind;

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class SampleConversion : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(folder.error(), ""); }

  RunResult run(const std::string& typed) { return run_brovik(folder.path(), typed); }
  Bytes file(const std::string& name) const { return read_file(folder.file(name)); }
  const samples::ChannelTable& table() const { return folder.table(); }
  std::string count(std::size_t n) const { return std::to_string(n); }

  // The four count lines that most reports share.
  std::string count_lines() const {
    return "   Transponder:  " + count(table().transponders.size()) + "\n" +
           "   Service:      " + count(table().services.size()) + "\n" +
           "   TV-Liste:     " + count(table().tv_list_count()) + "\n" +
           "   Radio-Liste:  " + count(table().count(ServiceKind::radio)) + "\n";
  }
  static std::string check_lines(unsigned word_check, unsigned byte_check) {
    return "   WordCheck:    0x" + hex4(word_check) + "\n   ByteCheck:    0x" + hex4(byte_check) + "\n";
  }

  // The image the PID-to-OTV chain builds from the PID sample for a box: the
  // OTV sample with that box's model byte, the TV list typed as digital TV
  // (the PID image's own service types are not read) and fresh checks.
  Bytes otv_from_pid_sample(std::uint8_t model) const {
    imagekit::OtvImage expected = samples::otv_sample(table(), folder.default_bin(), model);
    auto& b = expected.bytes();
    for (int k = 0; k < table().tv_list_count(); ++k) b[16 + 32 * k + 2] = 1;
    expected.store_checks();
    return b;
  }

  SampleFolder folder;
};

// What the guide has a newcomer type in the demo folder: every file checks
// fine, the templates by their names.
TEST_F(SampleConversion, EveryFileOfTheDemoFolderChecksFine) {
  const RunResult r = run_brovik_args(folder.path(), {"check", "--kurz", "Default.bin", "Default7.bin",
                                                      samples::kSampleOtvName, samples::kSamplePidName,
                                                      samples::kSampleDboxName});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("Default.bin: Vorlage f\xFCr die Satellitentabelle der OTV-bin aus PID-bin, 1312 Bytes - ", 0),
            0u)
      << r.out;
}

TEST_F(SampleConversion, PidSampleBecomesMcZapBinWithTheTableCounts) {
  const RunResult r = run(std::string("2\n3\n") + samples::kSamplePidName + "\n");
  EXPECT_EQ(r.exit_code, 0);
  const Bytes mczap = file("McZap.bin");
  ASSERT_EQ(mczap.size(), 115420u);
  EXPECT_EQ(first_difference(mczap, otv_from_pid_sample(0x01)), -1);
  const unsigned word_check = imagekit::otv_word_check_of(mczap, mczap.size());
  const unsigned byte_check = imagekit::otv_byte_check_of(mczap, mczap.size());
  EXPECT_EQ(be16_at(mczap, mczap.size() - 2), word_check);
  EXPECT_EQ(be16_at(mczap, 10), byte_check);
  EXPECT_TRUE(ends_with(r.out, cleared() + count_lines() + "   Bouquets:     0\n" + check_lines(word_check, byte_check) +
                                   "\n   -> McZap.bin <-\n" + kEnd))
      << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
  EXPECT_EQ(list_dir(folder.path()),
            "Beispiel_OTV.bin Beispiel_PID.bin Beispiel_dbox.dvb Default.bin Default7.bin McZap.bin");
}

TEST_F(SampleConversion, OtvSampleBecomesEasyBinEqualToThePidSample) {
  const RunResult r = run(std::string("1\n1\n") + samples::kSampleOtvName + "\n");
  EXPECT_EQ(r.exit_code, 0);
  const Bytes easy = file("Easy.bin");
  ASSERT_EQ(easy.size(), 112042u);
  // The sample table holds no service that the Astra rule retypes, so the
  // Easy image is the PID sample byte for byte.
  EXPECT_EQ(first_difference(easy, samples::pid_sample(table()).bytes()), -1);
  const unsigned word_check = imagekit::pid_word_check_of(easy);
  const unsigned byte_check = imagekit::pid_byte_check_of(easy);
  EXPECT_EQ(be16_at(easy, 112040), word_check);
  EXPECT_EQ(be16_at(easy, 10), byte_check);
  const std::string types = "   Servicetyp:\n   Typ1: " + count(table().count(ServiceKind::tv)) + " (digital TV)\n" +
                            "   Typ2: " + count(table().count(ServiceKind::radio)) + "  (digital Radio)\n" +
                            "   Typ3: " + count(table().count(ServiceKind::teletext)) + "    (TeleText)\n" +
                            "   Typ4: " + count(table().count(ServiceKind::nvod)) + "    (NVOD Ref.)\n";
  EXPECT_TRUE(ends_with(r.out, cleared() + count_lines() + check_lines(word_check, byte_check) + "\n" + types +
                                   "\n   -> Easy.bin <-\n" + kEnd))
      << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
  // The transponder listing names the three satellites.
  EXPECT_NE(r.out.find("Astra 19,2\xB0" "E, "), std::string::npos);
  EXPECT_NE(r.out.find("Hotbird 13\xB0" "E, "), std::string::npos);
  EXPECT_NE(r.out.find("T\xFCrksat 1C 42\xB0" "E, "), std::string::npos);
  EXPECT_FALSE(file_exists(folder.file("tmp.bin")));
  EXPECT_FALSE(file_exists(folder.file("bin.tmp")));
}

TEST_F(SampleConversion, OtvSampleRetargetedToMcZapKeepsItsBodyUnderTheMcZapModelByte) {
  const RunResult r = run(std::string("1\n3\n") + samples::kSampleOtvName + "\n");
  EXPECT_EQ(r.exit_code, 0);
  const Bytes mczap = file("McZap.bin");
  imagekit::OtvImage expected = samples::otv_sample(table(), folder.default_bin(), 0x01);
  expected.store_checks();
  EXPECT_EQ(first_difference(mczap, expected.bytes()), -1);
  const auto& t = table();
  const std::string report = "\n   TV-Liste:     " + count(t.tv_list_count()) + "\n   Radio-Liste:  " +
                             count(t.count(ServiceKind::radio)) + "\n   Netswerke:    0\n   Transponder:  " +
                             count(t.transponders.size()) + "\n   Service:      " + count(t.services.size()) +
                             "\n   Bouquets:     0\n   Satelliten:   27\n" +
                             check_lines(be16_at(expected.bytes(), 115418), be16_at(expected.bytes(), 10)) +
                             "\n   -> McZap.bin <-\n";
  EXPECT_TRUE(ends_with(r.out, report + kEnd)) << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
}

// A Conax / SX image (the OTV sample re-targeted to the Conax box) is read
// in its own layout: its body 32 bytes on, behind the zero block after its
// header, and without the 32 bytes at standard offsets 115,299-115,330.
// Re-targeted once more it gives what the sample gives, but for its service
// numbers and the bytes it does not hold.
TEST_F(SampleConversion, AConaxSxImageReTargetedGivesWhatTheStandardImageItCameFromGives) {
  const auto convert = [&](const std::string& source, const std::string& target, const char* written,
                           const std::string& kept) {
    const RunResult r = run("1\n" + target + "\n" + source + "\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(std::rename(folder.file(written).c_str(), folder.file(kept).c_str()), 0);
    return file(kept);
  };
  const std::string s = samples::kSampleOtvName;
  const Bytes conax = convert(s, "6", "Conax.bin", "C.bin");
  ASSERT_EQ(conax.size(), 115428u);
  const Bytes s_gsx = convert(s, "11", "GSX_2MB.bin", "S11.bin");
  const Bytes s_matrix = convert(s, "2", "Matrix65.bin", "S2.bin");
  const Bytes s_later = convert(s, "8", "Matrix70w.bin", "S8.bin");

  EXPECT_EQ(first_difference(convert("C.bin", "6", "Conax.bin", "C6.bin"), conax), -1);
  EXPECT_EQ(first_difference(convert("C.bin", "11", "GSX_2MB.bin", "C11.bin"), s_gsx), -1);
  const Bytes c_matrix = convert("C.bin", "2", "Matrix65.bin", "C2.bin");
  ASSERT_EQ(c_matrix.size(), s_matrix.size());
  for (std::size_t i = 0; i < c_matrix.size(); ++i) {
    const bool number = i >= 16 && i < 16 + 2000 * 32 && (i - 16) % 32 < 2;
    const bool absent = i >= 115299 && i <= 115330;
    const bool check = i == 10 || i == 11 || i >= c_matrix.size() - 2;
    if (absent) {
      EXPECT_EQ(c_matrix[i], 0) << i;
    } else if (!number && !check) {
      ASSERT_EQ(c_matrix[i], s_matrix[i]) << "offset " << i;
    }
  }
  // The later layout drops its 48 bytes after the absent block, as from a
  // standard source (its WordCheck at 115,370, 48 zero bytes after it).
  const Bytes c_later = convert("C.bin", "8", "Matrix70w.bin", "C8.bin");
  ASSERT_EQ(c_later.size(), s_later.size());
  for (std::size_t i = 115331; i < c_later.size(); ++i) {
    if (i == 115370 || i == 115371) continue;
    ASSERT_EQ(c_later[i], s_later[i]) << "offset " << i;
  }

  // Every image lists the sample's services and transponders, in order.
  const auto listing = [&](const std::string& name) {
    const RunResult r = run_brovik_args(folder.path(), {"list", name});
    EXPECT_EQ(r.exit_code, 0);
    return r.out.substr(r.out.find('\n'));  // after the line naming the file and its format
  };
  const std::string sample_listing = listing(s);
  EXPECT_NE(sample_listing.find("Das Erste"), std::string::npos);
  for (const char* name : {"C.bin", "C6.bin", "C11.bin", "C2.bin", "C8.bin", "S11.bin", "S2.bin", "S8.bin"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(listing(name), sample_listing);
  }
}

// The last transponder of each satellite in the channel table carries ids
// that the FakeONID treatment replaces, (1, 176), (318, 1) and (0, 0): they
// get the substitute network ids 5555, 5556 and 5557, in table order.
TEST_F(SampleConversion, OtvSampleThroughTheFakeOnidTreatmentGetsThreeSubstituteNetworkIds) {
  const RunResult r = run(std::string("3\n3\n") + samples::kSampleOtvName + "\n");
  EXPECT_EQ(r.exit_code, 0);
  imagekit::OtvImage expected = samples::otv_sample(table(), folder.default_bin(), 0x01);
  const auto& transponders = table().transponders;
  std::string listing;
  std::uint16_t substitute = 5555;
  for (std::size_t j = 0; j < transponders.size(); ++j) {
    const auto& t = transponders[j];
    listing += "   ONID=" + count(t.onid) + ", TSID=" + count(t.tsid) + " ";
    const bool doubtful = (t.onid == 1 && t.tsid == 176) || (t.onid == 318 && t.tsid == 1) || (t.onid == 0 && t.tsid == 0);
    if (doubtful) {
      imagekit::put_be16_at(expected.bytes(), 64016 + 40 * j + 2, substitute);
      listing += " <- FakeONID=" + count(substitute);
      ++substitute;
    }
    // The line of the record that ends the list stays open.
    if (j + 1 < transponders.size()) listing += "\n";
  }
  ASSERT_EQ(substitute, 5558);
  expected.store_checks();
  const Bytes mczap = file("McZap.bin");
  EXPECT_EQ(first_difference(mczap, expected.bytes()), -1);
  EXPECT_NE(r.out.find("\n" + listing + "   bin OK\n"), std::string::npos) << r.out;
  const auto& t = table();
  const std::string report = "\n   Satelliten:   27\n   Transponder:  " + count(transponders.size()) +
                             "\n   Service:      " + count(t.services.size()) + "\n   TV-Liste:     " +
                             count(t.tv_list_count()) + "\n   Radio-Liste:  " + count(t.count(ServiceKind::radio)) +
                             "\n   FakeONIDs:    3\n" +
                             check_lines(be16_at(expected.bytes(), 115418), be16_at(expected.bytes(), 10)) +
                             "\n   -> McZap.bin <-\n";
  EXPECT_TRUE(ends_with(r.out, report + kEnd)) << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
}

// The v7.1 image as its format lays out the OTV sample and the zero-filled
// "Default7.bin", with both checks.
Bytes max71_from(const Bytes& otv, int services) {
  Bytes b(87162, 0);
  const Bytes header = {0x12, 0x34, 0x00, 0x01, 0x54, 0x6A, 0x2C, 0x34};
  std::copy(header.begin(), header.end(), b.begin());
  for (int k = 0; k < services; ++k) {
    const std::size_t in = 16 + 32 * static_cast<std::size_t>(k), out = in;
    b[out + 2] = otv[in + 26];
    b[out + 3] = otv[in + 27];
    for (int i = 0; i < 21; ++i) b[out + 4 + i] = otv[in + 3 + i];
    b[out + 27] = otv[in + 2];
    for (int i = 0; i < 4; ++i) b[out + 28 + i] = otv[in + 28 + i];
  }
  for (std::size_t j = 0; j < 300; ++j) {
    const std::size_t in = 64016 + 40 * j, out = in;
    b[out] = otv[in];
    b[out + 1] = otv[in + 1];
    for (int i = 0; i < 8; ++i) b[out + 4 + i] = otv[in + 2 + i];
    for (int i = 0; i < 26; ++i) b[out + 14 + i] = otv[in + 10 + i];
  }
  // 76,016..87,129: the stand-in's zero bytes.
  for (int i = 0; i < 10; ++i) b[87130 + i] = otv[115394 + i];
  b[87141] = 9;     // bouquets
  b[87143] = 29;    // satellites
  for (int i = 0; i < 4; ++i) b[87152 + i] = otv[115408 + i];
  const Bytes fixed = {0x11, 0x12, 0x20, 0x02};
  std::copy(fixed.begin(), fixed.end(), b.begin() + 87156);
  std::uint32_t words = 0;
  for (std::size_t i = 14; i < 87160; i += 2) words += b[i] * 256u + b[i + 1];
  imagekit::put_be16_at(b, 87160, static_cast<std::uint16_t>(words));
  std::uint32_t bytes = 0;
  for (std::size_t i = 14; i < b.size(); ++i) bytes += b[i];
  imagekit::put_be16_at(b, 10, static_cast<std::uint16_t>(bytes));
  return b;
}

TEST_F(SampleConversion, OtvSampleBecomesMax71BinWithTheTableCounts) {
  const RunResult r = run(std::string("1\n14\n") + samples::kSampleOtvName + "\n");
  EXPECT_EQ(r.exit_code, 0);
  const Bytes max71 = file("MAX_71.bin");
  ASSERT_EQ(max71.size(), 87162u);
  const Bytes expected = max71_from(file(samples::kSampleOtvName), static_cast<int>(table().services.size()));
  EXPECT_EQ(first_difference(max71, expected), -1);
  const std::string report =
      "   Transponder:  " + count(table().transponders.size()) + " von 300 max.\n" +
      "   Service:      " + count(table().services.size()) + " von 1999 max.\n" +
      "   TV-Liste:     " + count(table().tv_list_count()) + "\n" +
      "   Radio-Liste:  " + count(table().count(ServiceKind::radio)) + "\n" +
      "   Bouquets:      9 von 16 max.\n   Satelliten:   29 von 29 max.\n" +
      check_lines(be16_at(expected, 87160), be16_at(expected, 10)) + "\n   -> Max_71.bin <-\n" +
      // The samples' Default7.bin is the demo's stand-in of zeros.
      kZeroSettingsLines + "\n";
  EXPECT_TRUE(ends_with(r.out, cleared() + report + kEnd)) << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
}

TEST_F(SampleConversion, DboxSampleBecomesTmpDvbWithTvAndNvodBeforeRadio) {
  const RunResult r = run(std::string("6\n2\n") + samples::kSampleDboxName + "\n");
  EXPECT_EQ(r.exit_code, 0);
  // Expected "tmp.dvb" and console lines, from the table.
  Bytes expected = {0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC, 0x2C, 0x37, 0, 0, 0, 0, 0, 0, 0, 0};
  std::string listing = "\n    ";
  int tv = 0, radio = 0, nvod = 0;
  for (const bool radio_walk : {false, true}) {
    if (radio_walk) listing += "    ";
    for (const auto& s : table().services) {
      if (!samples::in_dbox_list(s) || (s.kind == ServiceKind::radio) != radio_walk) continue;
      Bytes record(32, 0);
      record[2] = samples::otv_type(s.kind);
      std::copy(s.name.begin(), s.name.end(), record.begin() + 3);
      imagekit::put_be16_at(record, 28, s.transponder);
      expected.insert(expected.end(), record.begin(), record.end());
      const auto& t = table().transponders[s.transponder - 1u];
      listing += s.name + ", " + count(s.service_id) + ", " + count(t.tsid) + ", " + count(t.onid) + ", " +
                 count(t.satellite->orbital_tenths) + "\n    ";
      (s.kind == ServiceKind::tv ? tv : s.kind == ServiceKind::radio ? radio : nvod) += 1;
    }
  }
  EXPECT_EQ(first_difference(file("tmp.dvb"), expected), -1);
  EXPECT_EQ(tv + radio + nvod, table().services.size() - table().count(ServiceKind::teletext));
  const std::string report = "\n   TV:      " + count(tv) + "\n   Radio:    " + count(radio) + "\n   NVOD:       " +
                             count(nvod) + "\n   Service: " + count(tv + radio + nvod) + "\n\n";
  EXPECT_EQ(r.out, menus(6) + "   dbox - DVB? " + listing + "   bin OK\n" + report + "   -> tmp.dvb <-\n\n" + kEnd);
}

TEST_F(SampleConversion, OtvSampleToEasyAndBackToTheSameBoxKeepsServicesAndTransponders) {
  const RunResult to_easy = run(std::string("1\n1\n") + samples::kSampleOtvName + "\n");
  ASSERT_EQ(to_easy.exit_code, 0);
  const RunResult back = run("2\n2\nEasy.bin\n");
  ASSERT_EQ(back.exit_code, 0);
  const Bytes original = file(samples::kSampleOtvName);
  const Bytes returned = file("Matrix65.bin");
  ASSERT_EQ(returned.size(), original.size());
  // Same transponder area and satellite table, byte for byte.
  EXPECT_EQ(first_difference(Bytes(returned.begin() + 64016, returned.begin() + 99664),
                             Bytes(original.begin() + 64016, original.begin() + 99664)),
            -1);
  // Same services: names, both values, TV or radio list. The teletext and
  // NVOD entries come back as TV services: the PID image keeps their types,
  // but the way back types every service by the TV list alone.
  const auto ordered = table().image_order();
  for (std::size_t k = 0; k < ordered.size(); ++k) {
    const std::size_t at = 16 + 32 * k;
    const std::uint8_t type = ordered[k].kind == ServiceKind::radio ? 2 : 1;
    EXPECT_EQ(returned[at + 2], type) << ordered[k].name;
    EXPECT_EQ(Bytes(returned.begin() + at + 3, returned.begin() + at + 32),
              Bytes(original.begin() + at + 3, original.begin() + at + 32))
        << ordered[k].name;
  }
  // Everything else is the original image, apart from the two checks,
  // which are valid.
  EXPECT_EQ(first_difference(returned, otv_from_pid_sample(samples::kSampleModel)), -1);
  EXPECT_EQ(be16_at(returned, returned.size() - 2), imagekit::otv_word_check_of(returned, returned.size()));
  EXPECT_EQ(be16_at(returned, 10), imagekit::otv_byte_check_of(returned, returned.size()));
}

// A missing template is read as zero bytes: the target is still written and
// the run succeeds, but the warning, which the clear before the report hid,
// stands again after the result line (in the v7.1 report before its closing
// blank line).
TEST(SampleTemplates, AMissingTemplateStillGivesTheTargetAndItsWarningAfterTheResultLineWithExitZero) {
  const struct {
    const char* name;
    std::string typed;
    const char* target;
    std::size_t size;
    std::string tail;
  } cases[] = {
      {"Default.bin", "2\n2\n" + std::string(samples::kSamplePidName) + "\n", "Matrix65.bin", 115420,
       "\n   -> Matrix65.bin <-\n   *** Default.bin fehlt oder ist zu kurz ***\n" + kEnd},
      {"Default7.bin", "1\n14\n" + std::string(samples::kSampleOtvName) + "\n", "MAX_71.bin", 87162,
       "\n   -> Max_71.bin <-\n   *** Default7.bin fehlt oder ist zu kurz ***\n" + std::string(kZeroSettingsLines) +
           "\n" + kEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleFolder folder;
    ASSERT_EQ(folder.error(), "");
    ASSERT_EQ(std::remove(folder.file(c.name).c_str()), 0);
    const RunResult r = run_brovik(folder.path(), c.typed);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(ends_with(r.out, c.tail)) << r.out.substr(r.out.size() > 400 ? r.out.size() - 400 : 0);
    // Written once by its stage, before the last clear, and once again.
    const std::string warning = "   *** " + std::string(c.name) + " fehlt oder ist zu kurz ***\n";
    const std::size_t first = r.out.find(warning);
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, r.out.rfind(kClear));
    EXPECT_EQ(r.out.find(warning, first + 1), r.out.size() - c.tail.size() + c.tail.find("   ***"));
    const Bytes target = read_file(folder.file(c.target));
    ASSERT_EQ(target.size(), c.size);
    if (c.size == 115420) {
      // The satellite table at 98,352 (1,312 bytes) is left zero.
      EXPECT_EQ(Bytes(target.begin() + 98352, target.begin() + 98352 + 1312), Bytes(1312, 0));
    }
  }
}

}  // namespace
}  // namespace brovik::test
