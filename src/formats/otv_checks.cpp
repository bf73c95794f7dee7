// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/otv_checks.h"

#include "formats/otv_layout.h"

namespace brovik {

// Turns a length in 16-bit words into the plans of the three check stages, which hold settings
// only and compute no sum.
WordCheckPlan otv_word_check_plan(std::int32_t image_words) {
  WordCheckPlan plan;
  plan.first_number = 1;
  plan.words = image_words;
  plan.reset_word = otv::kWordCheckFirstWord;
  plan.announce_word = otv::kWordCheckAnnounceWord;
  plan.last_word_counts = false;  // the old content of the last word does not count
  return plan;
}

ByteSumPlan otv_byte_sum_plan(std::int32_t image_words) {
  ByteSumPlan plan;
  plan.first_number = 1;
  // Two bytes to a word: 57,710 words give 115,420 bytes.
  plan.bytes = 2 * image_words;
  plan.reset_byte = otv::kByteCheckFirstByte;
  plan.announce_byte = otv::kByteCheckAnnounceByte;
  return plan;
}

ByteCheckPlan otv_byte_check_plan(std::int32_t file_words) {
  ByteCheckPlan plan;
  plan.first_number = 1;
  // Can exceed the length the sums cover: 57,710 against 57,686 in the later layout.
  plan.words = file_words;
  plan.slot_word = otv::kByteCheckWord;
  return plan;
}

}  // namespace brovik
