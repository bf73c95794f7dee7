// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/v71_checks.h"

#include "formats/v71_layout.h"

namespace brovik {

WordCheckPlan max71_word_check_plan() {
  WordCheckPlan plan;
  plan.first_number = 0;
  plan.words = v71::kImageWords;
  plan.reset_word = v71::kWordCheckFirstWord;
  plan.announce_word = v71::kWordCheckAnnounceWord;
  plan.last_word_counts = true;  // the last word is summed with the value it has before it is replaced
  return plan;
}

ByteSumPlan max71_byte_sum_plan() {
  ByteSumPlan plan;
  plan.first_number = 0;
  plan.bytes = -1;  // as long as the input is
  plan.reset_byte = v71::kByteCheckFirstByte;
  plan.announce_byte = v71::kByteCheckAnnounceByte;
  return plan;
}

ByteCheckPlan max71_byte_check_plan() {
  ByteCheckPlan plan;
  plan.first_number = 0;
  plan.words = v71::kImageWords;
  plan.slot_word = v71::kByteCheckWord;
  return plan;
}

}  // namespace brovik
