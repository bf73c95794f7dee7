// SPDX-License-Identifier: GPL-3.0-or-later
// The three stages that finish every OTV image: the WordCheck in the last
// word, the byte sum, and the ByteCheck at offsets 10-11 written with the
// target file. Their lengths are those of the chain's target
// (run.otv_target), whatever the image holds.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "io/stage.h"
#include "run/check_stages.h"
#include "run/reports.h"
#include "run/run_state.h"

namespace brovik {

// The plans of the three stages for an image of `image_words` words written
// into a file of `file_words` words; the stages below run them, and the
// inspector recomputes the checks of a finished file from them.
WordCheckPlan otv_word_check_plan(std::int32_t image_words);
ByteSumPlan otv_byte_sum_plan(std::int32_t image_words);
ByteCheckPlan otv_byte_check_plan(std::int32_t file_words);

// Copies L = image_words words (57,710, 57,686 in the later layout, 57,714
// in the Conax / SX layout) and stores the sum of words 7 to L - 1 in word L.
StageStatus otv_word_check(RunState& run, Console& console, const std::string& input, const std::string& output);
// Copies 2 * image_words bytes and sums the bytes from offset 15.
StageStatus otv_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output);
// Copies file_words words (57,710; 57,714 in the Conax / SX layout: the
// target file of the later layout ends in zero bytes) with the ByteCheck in
// word 6.
StageStatus otv_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output);

// What the three stages left: the status of the last one that ran, and
// whether the target file was written.
struct OtvChecksResult {
  StageStatus last = StageStatus::ok;
  TargetFile target = TargetFile::not_written;
};

// The three stages as a chain runs them after its first stage has written
// tmp.bin: tmp.bin -> bin.tmp -> tmp.bin -> the target's file. Target code
// 60, typed in place of a row, has no file and ends with the byte sum.
OtvChecksResult run_otv_checks(RunState& run, Console& console);

}  // namespace brovik
