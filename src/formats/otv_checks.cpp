#include "formats/otv_checks.h"

#include "formats/otv_layout.h"

namespace brovik {

namespace {

std::int32_t word_length(std::uint8_t target_code, std::uint8_t layout_rev) {
  if (target_code == kTargetConaxGsx) return otv::kConaxWords;
  return layout_rev == 1 ? otv::kLaterWords : otv::kStandardWords;
}

}  // namespace

WordCheckPlan otv_word_check_plan(std::uint8_t target_code, std::uint8_t layout_rev) {
  WordCheckPlan plan;
  plan.first_number = 1;
  plan.words = word_length(target_code, layout_rev);
  plan.reset_word = otv::kWordCheckFirstWord;
  plan.announce_word = otv::kWordCheckAnnounceWord;
  plan.last_word_counts = false;  // the old content of the last word does not count
  return plan;
}

ByteSumPlan otv_byte_sum_plan(std::uint8_t target_code, std::uint8_t layout_rev) {
  ByteSumPlan plan;
  plan.first_number = 1;
  plan.bytes = 2 * word_length(target_code, layout_rev);
  plan.reset_byte = otv::kByteCheckFirstByte;
  plan.announce_byte = otv::kByteCheckAnnounceByte;
  return plan;
}

ByteCheckPlan otv_byte_check_plan(std::uint8_t target_code) {
  ByteCheckPlan plan;
  plan.first_number = 1;
  // The target file always has the standard length (or the Conax / SX one).
  plan.words = target_code == kTargetConaxGsx ? otv::kConaxWords : otv::kStandardWords;
  plan.slot_word = otv::kByteCheckWord;
  return plan;
}

StageStatus otv_word_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return word_check_stage(run, console, input, output, otv_word_check_plan(run.target_code, run.layout_rev));
}

StageStatus otv_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return byte_sum_stage(run, console, input, output, otv_byte_sum_plan(run.target_code, run.layout_rev));
}

StageStatus otv_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return byte_check_stage(run, console, input, output, otv_byte_check_plan(run.target_code));
}

}  // namespace brovik
