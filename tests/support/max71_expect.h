// SPDX-License-Identifier: GPL-3.0-or-later
// The v7.1 image the tests expect, assembled slot by slot from the bytes of
// an OTV-bin source and a template, and the checks of a v7.1 image computed
// straight from its bytes.
#pragma once

#include <cstdint>
#include <string>

#include "imagekit/image_file.h"

namespace brovik::test {

using imagekit::Bytes;

inline constexpr std::size_t kMax71Size = 87162;

// The two lines of a v7.1 run whose settings block (from Default7.bin) is
// zeros: under the warning of a missing or short template, or alone.
inline constexpr const char* kZeroSettingsLines =
    "   MAX_71.bin hat an der Stelle der Default7.bin nur Nullen -\n"
    "   die Default7.bin Ihrer Box in diesen Ordner legen (siehe man brovik)\n";

// The unfinished image (checks not yet stored) built from a full-size source.
// Missing template bytes are zero.
Bytes expected_structure(const Bytes& source, const Bytes& templ);

// Stores the WordCheck (words 7..43,580 with the last word's old value) in
// the last word, then the ByteCheck (bytes 14..end) at offsets 10-11.
Bytes with_checks(Bytes image);
std::uint16_t max71_word_check_of(const Bytes& image);  // over the unfinished image
std::uint16_t max71_byte_check_of(const Bytes& image);  // over the image with its WordCheck

// A template of recognisable bytes: byte i is 1 + i mod 251.
Bytes pattern_template(std::size_t size = 11114);

// The structure summary as the stage shows it after its clear.
std::string structure_summary();

}  // namespace brovik::test
