// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the v7.1 image, as its three finishing stages make them:
// the WordCheck in the last word, the byte sum, and the ByteCheck at
// offsets 10-11.
#pragma once

#include "formats/check_plans.h"
#include "formats/v71_layout.h"

namespace brovik::v71 {

// The stages count words and bytes from 0: word n is at offset 2n, byte n
// at offset n. 43,581 words with the sum of words 7 to 43,580 (the last
// word with its old value) in the last word; the whole input summed from
// byte 14; 43,581 words with the ByteCheck in word 5. "   WordCheck" and
// "   ByteCheck" are written as word 10 and byte 10 are read.
inline constexpr CheckPlans kCheckPlans = [] {
  CheckPlans p;
  p.word.first_number = 0;
  p.word.words = kImageWords;
  p.word.reset_word = kChecksFirstOffset / 2;
  p.word.announce_word = 10;
  p.word.last_word_counts = true;  // the last word is summed with the value it has before it is replaced
  p.sum.first_number = 0;
  p.sum.bytes = -1;  // as long as the input is
  p.sum.reset_byte = kChecksFirstOffset;
  p.sum.announce_byte = 10;
  p.check.first_number = 0;
  p.check.words = kImageWords;
  p.check.slot_word = kByteCheckOffset / 2;
  return p;
}();

}  // namespace brovik::v71
