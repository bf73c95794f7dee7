#include "formats/pid_checks.h"

#include "formats/pid_layout.h"
#include "run/check_stages.h"

namespace brovik {

StageStatus easy_word_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  WordCheckPlan plan;
  plan.first_number = 1;
  plan.words = pid::kImageWords;
  plan.reset_word = pid::kWordCheckFirstWord;
  plan.announce_word = pid::kWordCheckAnnounceWord;
  plan.last_word_counts = true;  // the last word enters the sum with the value it had before
  return word_check_stage(run, console, input, output, plan);
}

StageStatus easy_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output) {
  ByteSumPlan plan;
  plan.first_number = 1;
  plan.bytes = pid::kImageSize;
  plan.reset_byte = pid::kByteCheckFirstByte;  // offset 13: offset 12 stays outside the ByteCheck
  plan.announce_byte = pid::kByteCheckAnnounceByte;
  return byte_sum_stage(run, console, input, output, plan);
}

StageStatus easy_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  ByteCheckPlan plan;
  plan.first_number = 1;
  plan.words = pid::kImageWords;
  plan.slot_word = pid::kByteCheckWord;
  return byte_check_stage(run, console, input, output, plan);
}

}  // namespace brovik
