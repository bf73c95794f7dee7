// SPDX-License-Identifier: GPL-3.0-or-later
// Shared checks of the end-to-end runs of both re-targeting chains.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "convert/otv_to_otv/otv_source.h"

namespace brovik::test {

// The four hexadecimal digits a report shows for a check.
std::string hex4_of(std::uint16_t value);

// Checks a target file against the image the reader must make of `source`,
// finished to `file_size` bytes, and checks both of its checks straight
// from its bytes: the WordCheck over words 7 to L - 1 of the first
// `image_size` bytes, stored in their last word, and the ByteCheck over
// offsets 15 to the end, stored at offsets 10-11.
void expect_target_file(const Bytes& file, const Bytes& source, const TargetShape& shape, std::size_t image_size,
                        std::size_t file_size);

// "   WordCheck:    0x...." and "   ByteCheck:    0x...." for a target file.
std::string check_lines(const Bytes& file, std::size_t image_size);

// The names as list_dir shows them: sorted, separated by one blank.
std::string list_dir_of(std::initializer_list<std::string> names);

// How often `part` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& part);

}  // namespace brovik::test
