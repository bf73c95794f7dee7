// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of a PID image: the WordCheck in the last word, the byte sum,
// and the ByteCheck at offsets 10-11. Each walks exactly 112,042 bytes of
// its input; past the end of a shorter input the stream yields zero bytes.
#pragma once

#include "formats/check_plans.h"

namespace brovik {

// The plans of the three stages: 56,021 words, the last the sum of words 7
// to 56,021 (the last word taken with its old value); 112,042 bytes summed
// from offset 13; 56,021 words with the ByteCheck in word 6.
WordCheckPlan easy_word_check_plan();
ByteSumPlan easy_byte_sum_plan();
ByteCheckPlan easy_byte_check_plan();

}  // namespace brovik
