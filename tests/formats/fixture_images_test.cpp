// SPDX-License-Identifier: GPL-3.0-or-later
// The image builders of the tests' fixtures (tools/imagekit) place their
// bytes with the formats' own constants. Here their bytes are pinned at
// literal offsets, written from the formats' descriptions, so that a wrong
// constant cannot pass unseen through a stage and its fixture alike.
#include <gtest/gtest.h>

#include "imagekit/otv_image.h"
#include "imagekit/pid_image.h"

namespace brovik {
namespace {

using imagekit::Bytes;

Bytes at(const Bytes& b, std::size_t offset, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(offset), b.begin() + static_cast<std::ptrdiff_t>(offset + n));
}

TEST(FixtureImages, OtvImageHasTheStandardLayoutAtItsLiteralOffsets) {
  imagekit::OtvImage image(0x01);
  image.add_service({2, "ARD", 0x0102, 0x0304, 0x05, 0x0607});
  image.add_service({1, "ZDF", 0, 0, 0, 0});
  image.add_transponder({1, 0x1122, 0x3344, 12345678, 22000000, 0x0A});
  image.add_transponder({17, 0x0001, 0x0002, 11000000, 27500000, 0x08});
  image.set_counts(0x0A0B, 0x0C0D, 0x0E0F, 0x1011, 0x1213, 0x1415);
  const Bytes& b = image.bytes();
  ASSERT_EQ(b.size(), 115420u);
  EXPECT_EQ(at(b, 0, 16), (Bytes{0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC, 0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Service slot 0 at offset 16: number, type, 22 name bytes, zero, A, B, zero, flags.
  Bytes slot0(32, 0);
  slot0[0] = 0x06;
  slot0[1] = 0x07;
  slot0[2] = 2;
  slot0[3] = 'A';
  slot0[4] = 'R';
  slot0[5] = 'D';
  slot0[26] = 0x01;
  slot0[27] = 0x02;
  slot0[28] = 0x03;
  slot0[29] = 0x04;
  slot0[31] = 0x05;
  EXPECT_EQ(at(b, 16, 32), slot0);
  EXPECT_EQ(b[48 + 2], 1);  // slot 1's type
  // Transponder record 0 at offset 64,016, record 1 at 64,056.
  EXPECT_EQ(at(b, 64016, 40),
            (Bytes{1,    0, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0, 0, 0x85, 0, 0, 0x01, 0, 0, 0, 0, 0,
                   0x12, 0x34, 0x56, 0x78, 0x22, 0x00, 0x00, 0x00, 0x01, 0x30, 0x0A, 0x13, 0, 0, 0, 0, 0, 0, 0x02, 0}));
  EXPECT_EQ(b[64056], 17);
  EXPECT_EQ(at(b, 64056 + 28, 2), (Bytes{0x02, 0x35}));
  EXPECT_EQ(b[64056 + 38], 0x00);  // the last record
  // Count block at 115,394 and trailer at 115,408.
  EXPECT_EQ(at(b, 115394, 14), (Bytes{0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15}));
  EXPECT_EQ(at(b, 115408, 12), (Bytes{0x08, 0x96, 0x06, 0x45, 0x03, 0x07, 0x20, 0x00, 0, 0, 0, 0}));
}

TEST(FixtureImages, OtvImageChecksLieAtOffsetTenAndInTheLastWord) {
  imagekit::OtvImage image;
  image.bytes()[12] = 0x12;  // word 7, the first word of the WordCheck
  image.bytes()[15] = 0x01;  // the first byte of the ByteCheck
  image.store_checks();
  const Bytes& b = image.bytes();
  // WordCheck: 0x1200 + 0x0001 + the trailer words 0896 0645 0307 2000.
  const unsigned word_check = (0x1200 + 0x0001 + 0x0896 + 0x0645 + 0x0307 + 0x2000) % 65536;
  EXPECT_EQ(b[115418] * 256 + b[115419], word_check);
  // ByteCheck: byte 15, the trailer's bytes and the WordCheck's two bytes.
  const unsigned byte_check = 0x01 + 0x08 + 0x96 + 0x06 + 0x45 + 0x03 + 0x07 + 0x20 + b[115418] + b[115419];
  EXPECT_EQ(b[10] * 256 + b[11], byte_check);
}

TEST(FixtureImages, PidImageHasItsLayoutAtItsLiteralOffsets) {
  imagekit::PidImage image;
  image.add_transponder({0x0102, 0x0304, 11494000, 0x10, 22000000, 10});
  image.add_service({"Eins", 0x21, 0x0506, 0x0708});
  image.add_service({"Zwei", 2, 0, 0});
  image.set_counts(0x0A0B, 0x0C0D, 0x0E0F, 0x1011);
  const Bytes& b = image.bytes();
  ASSERT_EQ(b.size(), 112042u);
  EXPECT_EQ(at(b, 0, 8), (Bytes{0x12, 0x34, 0x00, 0x01, 0xB5, 0x9A, 0x2C, 0x01}));
  EXPECT_EQ(at(b, 18, 2), (Bytes{0x0A, 0x0B}));
  // Transponder record 0 at offset 24: TSID, ONID, frequency, polarisation, symbol rate, index.
  EXPECT_EQ(at(b, 24, 20), (Bytes{0x01, 0x02, 0x03, 0x04, 0x00, 0xAF, 0x62, 0x70, 0x10, 0, 0, 0, 0x01, 0x4F, 0xB1,
                                   0x80, 0, 10, 0, 0}));
  EXPECT_EQ(at(b, 8026, 6), (Bytes{0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11}));
  // Service record 0 at offset 8,040: name, type, zero, A, B; record 1 at 8,092.
  Bytes record0(52, 0);
  record0[0] = 'E';
  record0[1] = 'i';
  record0[2] = 'n';
  record0[3] = 's';
  record0[22] = 0x21;
  record0[24] = 0x05;
  record0[25] = 0x06;
  record0[26] = 0x07;
  record0[27] = 0x08;
  EXPECT_EQ(at(b, 8040, 52), record0);
  EXPECT_EQ(at(b, 8092, 4), (Bytes{'Z', 'w', 'e', 'i'}));
  EXPECT_EQ(b[8092 + 22], 2);
}

}  // namespace
}  // namespace brovik
