// SPDX-License-Identifier: GPL-3.0-or-later
// The check stages of each image format, as the chains run them: values of
// the generic stages of check_stages.h with the format's plans.
#pragma once

#include "console/console.h"
#include "formats/otv_checks.h"
#include "formats/pid_checks.h"
#include "formats/v71_checks.h"
#include "run/check_stages.h"
#include "run/reports.h"
#include "run/run_state.h"
#include "run/stage.h"

namespace brovik {

// The three stages that finish every OTV image, with the lengths of the
// target's form, whatever the image holds.
constexpr Stage otv_word_check(otv::Form form) { return {word_check_stage, otv::check_plans(form).word}; }
constexpr Stage otv_byte_sum(otv::Form form) { return {byte_sum_stage, otv::check_plans(form).sum}; }
constexpr Stage otv_byte_check(otv::Form form) { return {byte_check_stage, otv::check_plans(form).check}; }

// What the three OTV stages left: the status of the last one that ran, and
// whether the target file was written.
struct OtvChecksResult {
  StageStatus last = StageStatus::ok;
  TargetFile target = TargetFile::not_written;
};

// The three OTV stages as a chain runs them after its first stage has
// written tmp.bin, for the form of the chain's target (run.target):
// tmp.bin -> bin.tmp -> tmp.bin -> the target's file. 60, typed in place
// of a row, has no file and ends with the byte sum.
OtvChecksResult run_otv_checks(RunState& run, Console& console);

// The three stages that finish "Easy.bin".
inline constexpr Stage easy_word_check{word_check_stage, pid::kCheckPlans.word};
inline constexpr Stage easy_byte_sum{byte_sum_stage, pid::kCheckPlans.sum};
inline constexpr Stage easy_byte_check{byte_check_stage, pid::kCheckPlans.check};

// The three stages that finish "MAX_71.bin".
inline constexpr Stage max71_word_check{word_check_stage, v71::kCheckPlans.word};
inline constexpr Stage max71_byte_sum{byte_sum_stage, v71::kCheckPlans.sum};
inline constexpr Stage max71_byte_check{byte_check_stage, v71::kCheckPlans.check};

}  // namespace brovik
