#include "formats/otv_checks.h"

#include "formats/otv_layout.h"
#include "run/check_stages.h"

namespace brovik {

StageStatus otv_word_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  WordCheckPlan plan;
  plan.first_number = 1;
  plan.words = run.otv_target.image_words;
  plan.reset_word = otv::kWordCheckFirstWord;
  plan.announce_word = otv::kWordCheckAnnounceWord;
  plan.last_word_counts = false;  // the old content of the last word does not count
  return word_check_stage(run, console, input, output, plan);
}

StageStatus otv_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output) {
  ByteSumPlan plan;
  plan.first_number = 1;
  plan.bytes = 2 * run.otv_target.image_words;
  plan.reset_byte = otv::kByteCheckFirstByte;
  plan.announce_byte = otv::kByteCheckAnnounceByte;
  return byte_sum_stage(run, console, input, output, plan);
}

StageStatus otv_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  ByteCheckPlan plan;
  plan.first_number = 1;
  plan.words = run.otv_target.file_words;
  plan.slot_word = otv::kByteCheckWord;
  return byte_check_stage(run, console, input, output, plan);
}

}  // namespace brovik
