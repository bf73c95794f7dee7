// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/otv_checks.h"

#include "formats/otv_layout.h"
#include "run/chain.h"
#include "run/check_stages.h"
#include "run/file_names.h"

namespace brovik {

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
  plan.bytes = 2 * image_words;
  plan.reset_byte = otv::kByteCheckFirstByte;
  plan.announce_byte = otv::kByteCheckAnnounceByte;
  return plan;
}

ByteCheckPlan otv_byte_check_plan(std::int32_t file_words) {
  ByteCheckPlan plan;
  plan.first_number = 1;
  plan.words = file_words;
  plan.slot_word = otv::kByteCheckWord;
  return plan;
}

StageStatus otv_word_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return word_check_stage(run, console, input, output, otv_word_check_plan(run.otv_target.image_words));
}

StageStatus otv_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return byte_sum_stage(run, console, input, output, otv_byte_sum_plan(run.otv_target.image_words));
}

StageStatus otv_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return byte_check_stage(run, console, input, output, otv_byte_check_plan(run.otv_target.file_words));
}

OtvChecksResult run_otv_checks(RunState& run, Console& console) {
  run_stage(run, console, otv_word_check, kTmpBin, kBinTmp);
  OtvChecksResult result;
  result.last = run_stage(run, console, otv_byte_sum, kBinTmp, kTmpBin);
  if (const std::string_view file = run.otv_target.file; !file.empty()) {
    result.last = run_stage(run, console, otv_byte_check, kTmpBin, std::string(file));
    result.target = target_file_after(result.last);
  }
  return result;
}

}  // namespace brovik
