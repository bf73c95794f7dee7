// SPDX-License-Identifier: GPL-3.0-or-later
// The check stages of each image format, as the chains call them: the
// generic stages of check_stages.h run by the format's plans.
#pragma once

#include <string>

#include "console/console.h"
#include "io/stage.h"
#include "run/reports.h"
#include "run/run_state.h"

namespace brovik {

// The three stages that finish every OTV image, with the lengths of the
// form of the chain's target (run.target), whatever the image holds.
StageStatus otv_word_check(RunState& run, Console& console, const std::string& input, const std::string& output);
StageStatus otv_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output);
StageStatus otv_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output);

// What the three OTV stages left: the status of the last one that ran, and
// whether the target file was written.
struct OtvChecksResult {
  StageStatus last = StageStatus::ok;
  TargetFile target = TargetFile::not_written;
};

// The three OTV stages as a chain runs them after its first stage has
// written tmp.bin: tmp.bin -> bin.tmp -> tmp.bin -> the target's file.
// 60, typed in place of a row, has no file and ends with the
// byte sum.
OtvChecksResult run_otv_checks(RunState& run, Console& console);

// The three stages that finish "Easy.bin".
StageStatus easy_word_check(RunState& run, Console& console, const std::string& input, const std::string& output);
StageStatus easy_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output);
StageStatus easy_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output);

// The three stages that finish "MAX_71.bin".
StageStatus max71_word_check(RunState& run, Console& console, const std::string& input, const std::string& output);
StageStatus max71_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output);
StageStatus max71_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output);

}  // namespace brovik
