// SPDX-License-Identifier: GPL-3.0-or-later
#include "samples/sample_images.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "samples/sample_folder.h"

namespace brovik::samples {
namespace {

using imagekit::be16_at;
using imagekit::Bytes;

class SampleImages : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no test works on an empty table.
  void SetUp() override {
    const ParseResult r = load_channel_table(BROVIK_CHANNEL_TABLE);
    ASSERT_EQ(r.error, "");
    table = r.table;
  }
  ChannelTable table;
};

// Reads up to the first zero byte or size bytes, whichever comes first. It does not check the end
// of b, so the caller must have verified the image size.
std::string name_at(const Bytes& b, std::size_t offset, std::size_t size) {
  std::string s;
  for (std::size_t i = 0; i < size && b[offset + i] != 0; ++i) s.push_back(static_cast<char>(b[offset + i]));
  return s;
}

// The checks are recomputed here from the raw bytes instead of through the imagekit helpers, so an
// error in those helpers cannot hide itself.
TEST_F(SampleImages, OtvSampleIsAStandardMatrixImageWithValidChecksAndTheTableCounts) {
  Bytes satellites(1312);
  // The pattern 1, 8, 15 and so on repeats only after 256 bytes, so a satellite table copied with
  // a small shift is noticed.
  for (std::size_t i = 0; i < satellites.size(); ++i) satellites[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const Bytes b = otv_sample(table, satellites).bytes();
  ASSERT_EQ(b.size(), 115420u);
  const Bytes header = {0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC, 0x2C, 0x37, 0x00, 0x00};
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 10), header);
  // Checks recomputed straight from the bytes.
  std::uint32_t words = 0;
  // Starts behind the byte check at 10 and stops before the last word, which holds this sum
  // itself.
  for (std::size_t i = 12; i + 2 < b.size(); i += 2) words += b[i] * 256u + b[i + 1];
  std::uint32_t bytes = 0;
  // This sum runs to the very end and so includes the stored word check. The word check therefore
  // has to be written first; changing it afterwards makes the byte check wrong.
  for (std::size_t i = 15; i < b.size(); ++i) bytes += b[i];
  EXPECT_EQ(be16_at(b, b.size() - 2), words & 0xFFFF);
  EXPECT_EQ(be16_at(b, 10), bytes & 0xFFFF);
  // Count block: TV list, radio list, unused, transponders, services, bouquets, satellites.
  EXPECT_EQ(be16_at(b, 115394), table.tv_list_count());
  EXPECT_EQ(be16_at(b, 115396), table.count(ServiceKind::radio));
  EXPECT_EQ(be16_at(b, 115400), table.transponders.size());
  EXPECT_EQ(be16_at(b, 115402), table.services.size());
  EXPECT_EQ(be16_at(b, 115404), 0);
  EXPECT_EQ(be16_at(b, 115406), 27);
  EXPECT_EQ(b[115411], 0x45);
  EXPECT_EQ(Bytes(b.begin() + 98352, b.begin() + 98352 + 1312), satellites);
  // Services in image order, then an empty slot that ends the table.
  const auto ordered = table.image_order();
  // Position k follows the image order, not the table order, so the radio services come after the
  // whole TV list.
  for (std::size_t k = 0; k < ordered.size(); ++k) {
    const std::size_t r = 16 + 32 * k;
    EXPECT_EQ(b[r + 2], otv_type(ordered[k].kind)) << k;
    EXPECT_EQ(name_at(b, r + 3, 22), ordered[k].name) << k;
    EXPECT_EQ(be16_at(b, r + 26), ordered[k].service_id) << k;
    EXPECT_EQ(be16_at(b, r + 28), ordered[k].transponder) << k;
  }
  // A type byte of zero marks the first free slot.
  EXPECT_EQ(b[16 + 32 * ordered.size() + 2], 0);
  // Transponders: code, ids, BCD digits, polarisation, continuation.
  const std::size_t last = table.transponders.size() - 1;
  const std::size_t first = 64016;
  EXPECT_EQ(b[first], 2);  // Astra
  EXPECT_EQ(be16_at(b, first + 2), table.transponders[0].onid);
  EXPECT_EQ(be16_at(b, first + 4), table.transponders[0].tsid);
  // Each decimal digit takes half a byte, so these values are tied to the first transponder of the
  // channel table. Putting another one first there means changing this line.
  EXPECT_EQ(Bytes(b.begin() + first + 20, b.begin() + first + 30),
            (Bytes{0x01, 0x18, 0x36, 0x50, 0x02, 0x75, 0x00, 0x00, 0x01, 0x92}));  // 11836.50 MHz, 27500 kS/s, 19,2°
  EXPECT_EQ(b[first + 30], 0x08);
  // The first record carries 0x02 and the last one 0x00, so the test needs a table with at least
  // two transponders.
  EXPECT_EQ(b[first + 38], 0x02);
  EXPECT_EQ(b[first + 40 * last], 23);  // Türksat
  EXPECT_EQ(b[first + 40 * last + 38], 0x00);
  // The record after the last transponder has satellite code 0.
  EXPECT_EQ(b[first + 40 * (last + 1)], 0);
}

TEST_F(SampleImages, PidSampleHasTheSameTransponderAndServicesAndValidChecks) {
  const Bytes b = pid_sample(table).bytes();
  ASSERT_EQ(b.size(), 112042u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0x12, 0x34, 0x00, 0x01, 0xB5, 0x9A, 0x2C, 0x01}));
  std::uint32_t words = 0;
  for (std::size_t i = 12; i + 2 < b.size(); i += 2) words += b[i] * 256u + b[i + 1];
  std::uint32_t bytes = 0;
  // The byte sum starts at 13 in this format, not at 15 as in the OTV image, while the word sum
  // covers the same kind of range in both.
  for (std::size_t i = 13; i < b.size(); ++i) bytes += b[i];
  EXPECT_EQ(be16_at(b, 112040), words & 0xFFFF);
  EXPECT_EQ(be16_at(b, 10), bytes & 0xFFFF);
  EXPECT_EQ(be16_at(b, 18), table.transponders.size());
  EXPECT_EQ(be16_at(b, 8026), table.services.size());
  EXPECT_EQ(be16_at(b, 8028), table.tv_list_count());
  EXPECT_EQ(be16_at(b, 8030), table.count(ServiceKind::radio));
  for (std::size_t j = 0; j < table.transponders.size(); ++j) {
    const Transponder& t = table.transponders[j];
    const std::size_t r = 24 + 20 * j;
    EXPECT_EQ(be16_at(b, r), t.tsid);
    EXPECT_EQ(be16_at(b, r + 2), t.onid);
    // The 32-bit value is stored as two big-endian words, high word first: 1183650 is 18 * 65536 +
    // 4002.
    EXPECT_EQ(be16_at(b, r + 4) * 65536u + be16_at(b, r + 6), t.frequency);
    EXPECT_EQ(b[r + 8], t.vertical ? 0x10 : 0x00);
    EXPECT_EQ(be16_at(b, r + 12) * 65536u + be16_at(b, r + 14), t.symbol_rate);
    EXPECT_EQ(b[r + 17], t.satellite->pid_index);
  }
  const auto ordered = table.image_order();
  for (std::size_t k = 0; k < ordered.size(); ++k) {
    const std::size_t r = 8040 + 52 * k;
    EXPECT_EQ(name_at(b, r, 22), ordered[k].name);
    EXPECT_EQ(b[r + 22], otv_type(ordered[k].kind));
    EXPECT_EQ(be16_at(b, r + 24), ordered[k].service_id);
    EXPECT_EQ(be16_at(b, r + 26), ordered[k].transponder);
  }
}

// Unlike the two images, this list keeps the table order and leaves out teletext, so radio and TV
// records may alternate.
TEST_F(SampleImages, DboxSampleHoldsOneRecordPerTvRadioAndNvodServiceInTableOrder) {
  const Bytes b = dbox_sample(table).bytes();
  // The pointers refer to elements of table.services, which must not be changed while they are in
  // use.
  std::vector<const Service*> listed;
  for (const auto& s : table.services)
    if (s.kind != ServiceKind::teletext) listed.push_back(&s);
  // The file is nothing but 64-byte records, with no header, count or check around them.
  ASSERT_EQ(b.size(), 64 * listed.size());
  for (std::size_t k = 0; k < listed.size(); ++k) {
    const std::size_t r = 64 * k;  // field n is byte r + n - 1
    // The stored number counts from 1, hence the subtraction before indexing.
    const Transponder& t = table.transponders[listed[k]->transponder - 1];
    EXPECT_EQ(be16_at(b, r + 4), listed[k]->transponder);
    EXPECT_EQ(be16_at(b, r + 8), listed[k]->service_id);
    EXPECT_EQ(be16_at(b, r + 10), t.tsid);
    EXPECT_EQ(b[r + 27], otv_type(listed[k]->kind));
    EXPECT_EQ(be16_at(b, r + 30), t.onid);
    EXPECT_EQ(name_at(b, r + 32, 20), listed[k]->name);
    EXPECT_EQ(be16_at(b, r + 62), t.satellite->orbital_tenths);
  }
}

TEST(Default7StandIn, IsElevenThousandOneHundredFourteenZeroBytes) {
  const Bytes b = default7_stand_in();
  EXPECT_EQ(b.size(), 11114u);
  // Together with the size check, a count of 11114 zeros means that no other byte value occurs.
  EXPECT_EQ(std::count(b.begin(), b.end(), 0), 11114);
}

}  // namespace
}  // namespace brovik::samples
