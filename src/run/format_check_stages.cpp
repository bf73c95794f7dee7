// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/format_check_stages.h"

#include "formats/otv_checks.h"
#include "formats/pid_checks.h"
#include "formats/v71_checks.h"
#include "run/chain.h"
#include "run/check_stages.h"
#include "run/file_names.h"

namespace brovik {

StageStatus otv_word_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return word_check_stage(run, console, input, output, otv::check_plans(run.target.image.form).word);
}

StageStatus otv_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return byte_sum_stage(run, console, input, output, otv::check_plans(run.target.image.form).sum);
}

StageStatus otv_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return byte_check_stage(run, console, input, output, otv::check_plans(run.target.image.form).check);
}

OtvChecksResult run_otv_checks(RunState& run, Console& console) {
  run_stage(run, console, otv_word_check, kTmpBin, kBinTmp);
  OtvChecksResult result;
  result.last = run_stage(run, console, otv_byte_sum, kBinTmp, kTmpBin);
  if (const std::string_view file = run.target.file; !file.empty()) {
    result.last = run_stage(run, console, otv_byte_check, kTmpBin, std::string(file));
    result.target = target_file_after(result.last);
  }
  return result;
}

StageStatus easy_word_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return word_check_stage(run, console, input, output, pid::kCheckPlans.word);
}

StageStatus easy_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return byte_sum_stage(run, console, input, output, pid::kCheckPlans.sum);
}

StageStatus easy_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return byte_check_stage(run, console, input, output, pid::kCheckPlans.check);
}

StageStatus max71_word_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return word_check_stage(run, console, input, output, v71::kCheckPlans.word);
}

StageStatus max71_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return byte_sum_stage(run, console, input, output, v71::kCheckPlans.sum);
}

StageStatus max71_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  return byte_check_stage(run, console, input, output, v71::kCheckPlans.check);
}

}  // namespace brovik
