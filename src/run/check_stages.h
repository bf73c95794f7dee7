// SPDX-License-Identifier: GPL-3.0-or-later
// The check-sum stages shared by every image format: a WordCheck stage that
// sums big-endian words and stores the sum in the last word, a byte-sum
// stage that copies the image and sums its bytes, and a ByteCheck stage that
// stores the byte sum in the header, each run by a plan of its format
// (formats/check_plans.h).
#pragma once

#include "run/stage.h"

namespace brovik {

// The stages walk their input a buffer at a time. In the word stages a word
// that the input ends inside reads as 0x0000, as do the words after the end.
// Each takes its plan (formats/check_plans.h) from the stage's value.

// Copies `words` words; the last word is replaced by the WordCheck, which is
// also left in word_sum.
void word_check_stage(StageContext& stage);
// Copies the bytes unchanged and leaves their sum in byte_sum.
void byte_sum_stage(StageContext& stage);
// Copies `words` words; the slot word becomes byte_sum mod 65536, which is
// left in byte_sum.
void byte_check_stage(StageContext& stage);

}  // namespace brovik
