// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the v7.1 image: the WordCheck in the last word, the byte
// sum, and the ByteCheck at offsets 10-11. Words and bytes are numbered
// from 0.
#pragma once

#include "formats/check_plans.h"

namespace brovik {

// The plans of the three stages: 43,581 words with the sum of words 7 to
// 43,580 (the last word with its old value) in the last word; the whole
// input summed from offset 14; 43,581 words with the ByteCheck in word 5.
WordCheckPlan max71_word_check_plan();
ByteSumPlan max71_byte_sum_plan();
ByteCheckPlan max71_byte_check_plan();

}  // namespace brovik
