// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of an OTV image: the WordCheck in the last word, the byte sum,
// and the ByteCheck at offsets 10-11. Their lengths are those of the
// target's layout, whatever the image holds.
#pragma once

#include <cstdint>

#include "formats/check_plans.h"

namespace brovik {

// The plans of the three stages for an image of `image_words` words written
// into a file of `file_words` words: L = image_words words (57,710, 57,686 in
// the later layout, 57,714 in the Conax / SX layout) with the sum of words 7
// to L - 1 in word L; 2 * image_words bytes summed from offset 15; file_words
// words (57,710; 57,714 in the Conax / SX layout: the target file of the
// later layout ends in zero bytes) with the ByteCheck in word 6.
WordCheckPlan otv_word_check_plan(std::int32_t image_words);
ByteSumPlan otv_byte_sum_plan(std::int32_t image_words);
ByteCheckPlan otv_byte_check_plan(std::int32_t file_words);

}  // namespace brovik
