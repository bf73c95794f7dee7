// SPDX-License-Identifier: GPL-3.0-or-later
// The targets' header and trailer bytes, pinned with the literal bytes the
// boxes expect.
#include "formats/otv_targets.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace brovik::otv {
namespace {

// Checks the table of target images in two ways: sample rows are compared field by field with
// literal values, and a pass over the whole table checks its keys. Both rely on find_target_image,
// which looks a row up by menu number and producer together and gives null when there is none. The
// producer belongs to the key because one menu number can stand for different files or header
// bytes, depending on who writes the image.
struct Row {
  std::uint8_t menu_number;
  Producer producer;
  const char* file;
  std::int32_t size;  // the image its checks cover
  std::uint8_t length_low, model, f1, f2, f3;
};
// GoogleTest calls this to name a failing row. The cast matters for menu_number: a uint8_t would
// be streamed as a character, not as a number.
void PrintTo(const Row& r, std::ostream* os) {
  *os << "menu " << int(r.menu_number) << " producer " << int(r.producer);
}

class TargetImages : public ::testing::TestWithParam<Row> {};

TEST_P(TargetImages, RowHoldsTheBytesTheProducerWrites) {
  const Row& r = GetParam();
  const TargetImage* image = find_target_image(r.menu_number, r.producer);
  // Stops the case here when the row is missing, as the lines below dereference the pointer.
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->file, r.file);
  EXPECT_EQ(layout_size(image->layout), r.size);
  EXPECT_EQ(image->length_low, r.length_low);
  EXPECT_EQ(image->model, r.model);
  EXPECT_EQ(image->format.f1, r.f1);
  EXPECT_EQ(image->format.f2, r.f2);
  EXPECT_EQ(image->format.f3, r.f3);
}

// Menus 4 and 5 appear for two producers because their model bytes swap: 0x34 and 0x37 change
// places. In these rows length_low is the low byte of the size less 16: 115420 - 16 = 0x1C2CC
// gives 0xCC, 115372 - 16 = 0x1C29C gives 0x9C.
INSTANTIATE_TEST_SUITE_P(
    Rows, TargetImages,
    ::testing::Values(Row{2, Producer::pid_builder, "Matrix65.bin", 115420, 0xCC, 0x37, 0x03, 0x07, 0x00},
                      Row{5, Producer::pid_builder, "JSTV.bin", 115420, 0xCC, 0x34, 0x15, 0x06, 0x00},
                      Row{5, Producer::otv_reader, "JSTV.bin", 115420, 0xCC, 0x37, 0x15, 0x06, 0x00},
                      Row{4, Producer::pid_builder, "Matrix69.bin", 115420, 0xCC, 0x37, 0x03, 0x07, 0x00},
                      Row{4, Producer::otv_reader, "Matrix69.bin", 115420, 0xCC, 0x34, 0x03, 0x07, 0x00},
                      Row{8, Producer::pid_builder, "Matrix69.bin", 115372, 0x9C, 0x37, 0x24, 0x09, 0x02},
                      Row{8, Producer::otv_reader, "Matrix70w.bin", 115372, 0x9C, 0x34, 0x24, 0x09, 0x02},
                      Row{8, Producer::fake_onid_reader, "Matrix69.bin", 115372, 0x9C, 0x34, 0x24, 0x09, 0x02},
                      Row{10, Producer::pid_builder, "JSTV.bin", 115372, 0x9C, 0x34, 0x15, 0x10, 0x01},
                      Row{13, Producer::fake_onid_reader, "Matrix35CW.bin", 115372, 0x9C, 0x37, 0x03, 0x07, 0x00},
                      Row{6, Producer::otv_reader, "Conax.bin", 115428, 0xD4, 0x37, 0x09, 0x07, 0x01},
                      Row{11, Producer::pid_builder, "GSX_2MB.bin", 115428, 0xD4, 0x37, 0x09, 0x07, 0x01},
                      Row{11, Producer::otv_reader, "GSX_2MB.bin", 115428, 0xD4, 0x01, 0x13, 0x11, 0x01},
                      Row{12, Producer::otv_reader, "GSX_4MB.bin", 115428, 0xD4, 0x37, 0x13, 0x11, 0x01},
                      Row{3, Producer::fake_onid_reader, "McZap.bin", 115420, 0xCC, 0x01, 0x03, 0x07, 0x00}));

TEST(TargetImagesTable, EveryProducerHasOneRowPerReachableMenuRow) {
  std::set<std::pair<int, int>> seen;
  for (const TargetImage& image : kTargetImages) {
    // insert reports false for a pair already in the set. Of two rows with the same key, a lookup
    // could return only one.
    EXPECT_TRUE(seen.insert({image.menu_number, static_cast<int>(image.producer)}).second)
        << "menu " << int(image.menu_number) << " twice";
    EXPECT_GE(image.menu_number, 2);
    EXPECT_LE(image.menu_number, 13);
    EXPECT_FALSE(image.file.empty());
  }
  for (int menu = 2; menu <= 13; ++menu) {
    EXPECT_NE(find_target_image(static_cast<std::uint8_t>(menu), Producer::pid_builder), nullptr) << menu;
    EXPECT_NE(find_target_image(static_cast<std::uint8_t>(menu), Producer::otv_reader), nullptr) << menu;
    const bool conax_row = menu == 6 || menu == 11 || menu == 12;
    // Comparing the two truth values checks both directions: menus 6, 11 and 12 must have no row
    // for this producer, and the other menus must have one.
    EXPECT_EQ(find_target_image(static_cast<std::uint8_t>(menu), Producer::fake_onid_reader) == nullptr, conax_row)
        << menu;
  }
  EXPECT_EQ(find_target_image(14, Producer::pid_builder), nullptr);
  EXPECT_EQ(find_target_image(1, Producer::otv_reader), nullptr);
}

}  // namespace
}  // namespace brovik::otv
