// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_otv/chain_support.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace brovik::test {

// Gives the end-to-end tests their common checks: expect_target_file compares a written image with
// one rebuilt from the source, and the small text helpers produce or count pieces of console
// output and folder listings. check_lines takes its values from the file itself, so it says
// nothing about their correctness unless expect_target_file checks the same file.
std::string hex4_of(std::uint16_t value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", value);
  return buf;
}

// The sizes are asserted first because the offsets below depend on them. The ByteCheck range
// includes the stored WordCheck, while the ByteCheck's own place at offsets 10-11 lies before both
// ranges.
void expect_target_file(const Bytes& file, const Bytes& source, const TargetShape& shape, std::size_t image_size,
                        std::size_t file_size) {
  ASSERT_EQ(file.size(), file_size);
  EXPECT_EQ(imagekit::word_sum(file, 12, image_size - 4), imagekit::be16_at(file, image_size - 2)) << "WordCheck";
  EXPECT_EQ(imagekit::byte_sum(file, 15, file_size - 1), imagekit::be16_at(file, 10)) << "ByteCheck";
  const Bytes unfinished = expected_unfinished(source, shape);
  ASSERT_EQ(unfinished.size(), image_size);
  const Bytes expected = expected_finished(unfinished, file_size);
  EXPECT_EQ(hex_bytes(file, 0, 16), hex_bytes(expected, 0, 16)) << "header";
  EXPECT_EQ(hex_bytes(file, image_size - 12, 12), hex_bytes(expected, image_size - 12, 12)) << "trailer";
  // Compared as a bool so that a failure does not print both files.
  EXPECT_TRUE(file == expected) << "the file differs from the re-targeted source";
}

std::string check_lines(const Bytes& file, std::size_t image_size) {
  return "   WordCheck:    0x" + hex4_of(imagekit::be16_at(file, image_size - 2)) + "\n" +
         "   ByteCheck:    0x" + hex4_of(imagekit::be16_at(file, 10)) + "\n";
}

std::string list_dir_of(std::initializer_list<std::string> names) {
  std::vector<std::string> sorted(names);
  std::sort(sorted.begin(), sorted.end());
  std::string out;
  for (const auto& n : sorted) out += (out.empty() ? "" : " ") + n;
  return out;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace brovik::test
