// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pid_checks.h"

#include "formats/pid_layout.h"

namespace brovik {

WordCheckPlan easy_word_check_plan() {
  WordCheckPlan plan;
  plan.first_number = 1;
  plan.words = pid::kImageWords;
  plan.reset_word = pid::kWordCheckFirstWord;
  plan.announce_word = pid::kWordCheckAnnounceWord;
  plan.last_word_counts = true;  // the last word enters the sum with the value it had before
  return plan;
}

ByteSumPlan easy_byte_sum_plan() {
  ByteSumPlan plan;
  plan.first_number = 1;
  plan.bytes = pid::kImageSize;
  plan.reset_byte = pid::kByteCheckFirstByte;  // offset 13: offset 12 stays outside the ByteCheck
  plan.announce_byte = pid::kByteCheckAnnounceByte;
  return plan;
}

ByteCheckPlan easy_byte_check_plan() {
  ByteCheckPlan plan;
  plan.first_number = 1;
  plan.words = pid::kImageWords;
  plan.slot_word = pid::kByteCheckWord;
  return plan;
}

}  // namespace brovik
