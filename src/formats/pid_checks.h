// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of a PID image: the WordCheck in the last word, the byte sum,
// and the ByteCheck at offsets 10-11. Each walks exactly 112,042 bytes of
// its input; past the end of a shorter input the stream yields zero bytes.
#pragma once

#include <string>

#include "console/console.h"
#include "io/stage.h"
#include "run/check_stages.h"
#include "run/run_state.h"

namespace brovik {

// The plans of the three stages; the stages below run them, and the
// inspector recomputes the checks of a finished file from them.
WordCheckPlan easy_word_check_plan();
ByteSumPlan easy_byte_sum_plan();
ByteCheckPlan easy_byte_check_plan();

// Copies 56,021 words; the last becomes the sum of words 7 to 56,021, the
// last word taken with its old value.
StageStatus easy_word_check(RunState& run, Console& console, const std::string& input, const std::string& output);
// Copies 112,042 bytes and sums the bytes from offset 13.
StageStatus easy_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output);
// Copies 56,021 words with the ByteCheck in word 6.
StageStatus easy_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output);

}  // namespace brovik
