// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of an OTV image, as its three finishing stages make them: the
// WordCheck in the last word, the byte sum, and the ByteCheck at offsets
// 10-11. Their lengths are those of the target's form, whatever the image
// holds.
#pragma once

#include "formats/check_plans.h"
#include "formats/otv_layout.h"

namespace brovik::otv {

// The stages count words and bytes from 1: word n is at offset 2(n - 1),
// byte n at offset n - 1. The WordCheck stage covers the image's words
// (57,710; 57,686 in the later layout, 57,714 in the Conax / SX size) and
// sums words 7 to the last but one; the byte sum sums the image's bytes
// from offset 15; the ByteCheck stage writes the target file's words
// (57,710; 57,714 in the Conax / SX size: the later layout's file ends in
// zero bytes) with the ByteCheck in word 6. "   WordCheck" and
// "   ByteCheck" are written as word 10 and byte 10 are read.
constexpr CheckPlans check_plans(Form form) {
  CheckPlans p;
  p.word.first_number = 1;
  p.word.words = checked_words(form);
  p.word.reset_word = kWordCheckFirstOffset / 2 + 1;
  p.word.announce_word = 10;
  p.word.last_word_counts = false;  // the old content of the last word does not count
  p.sum.first_number = 1;
  p.sum.bytes = 2 * checked_words(form);
  p.sum.reset_byte = kByteCheckFirstOffset + 1;
  p.sum.announce_byte = 10;
  p.check.first_number = 1;
  p.check.words = written_words(form);
  p.check.slot_word = kByteCheckOffset / 2 + 1;
  return p;
}

}  // namespace brovik::otv
