// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of a PID image, as its three finishing stages make them: the
// WordCheck in the last word, the byte sum, and the ByteCheck at offsets
// 10-11. Each walks exactly 112,042 bytes of its input; past the end of a
// shorter input the stream yields zero bytes.
#pragma once

#include "formats/check_plans.h"
#include "formats/pid_layout.h"

namespace brovik::pid {

// The stages count words and bytes from 1: word n is at offset 2(n - 1),
// byte n at offset n - 1. 56,021 words, the last the sum of words 7 to
// 56,021 (the last word taken with its old value); 112,042 bytes summed
// from offset 13 (offset 12 stays outside the ByteCheck); 56,021 words with
// the ByteCheck in word 6. "   WordCheck" and "   ByteCheck" are written as
// word 10 and byte 10 are read.
inline constexpr CheckPlans kCheckPlans = [] {
  CheckPlans p;
  p.word.first_number = 1;
  p.word.words = kImageWords;
  p.word.reset_word = kWordCheckFirstOffset / 2 + 1;
  p.word.announce_word = 10;
  p.word.last_word_counts = true;  // the last word enters the sum with the value it had before
  p.sum.first_number = 1;
  p.sum.bytes = kImageSize;
  p.sum.reset_byte = kByteCheckFirstOffset + 1;
  p.sum.announce_byte = 10;
  p.check.first_number = 1;
  p.check.words = kImageWords;
  p.check.slot_word = kByteCheckOffset / 2 + 1;
  return p;
}();

}  // namespace brovik::pid
