// SPDX-License-Identifier: GPL-3.0-or-later
// The OTV image that a chain writes: which target it is for and where the
// image differs between the targets. The chain fills it from the run's
// selections before its first stage; every stage that builds or finishes
// the image reads it from here.
#pragma once

#include <cstdint>
#include <string_view>

namespace brovik {

struct OtvTarget {
  std::uint8_t menu_number = 0;  // row of the target menu; 0 when the selections name none
  std::string_view file;         // the target file; empty when none is written

  // Header and trailer bytes.
  std::uint8_t length_low = 0;  // header offset 5, the low byte of the length field
  std::uint8_t model = 0;       // header offset 7
  std::uint8_t format_f1 = 0;   // trailer format bytes F1, F2 and F3
  std::uint8_t format_f2 = 0;
  std::uint8_t format_f3 = 0;
  std::int32_t trailer_padding = 0;  // zero bytes between the count block and the trailer

  // Where the body differs from the standard layout.
  std::int32_t insert_size = 0;    // zero bytes after the header
  bool numbered_services = false;  // the service records are numbered afresh
  std::int32_t cut_offset = 0;     // standard-layout offset of the bytes the layout lacks
  std::int32_t cut_size = 0;       //   their number; 0 when it lacks none

  // Lengths of the finishing stages, in words.
  std::int32_t image_words = 0;  // the finished image: the WordCheck and the byte sum cover it
  std::int32_t file_words = 0;   // the target file
};

}  // namespace brovik
