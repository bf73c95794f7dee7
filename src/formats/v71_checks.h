// SPDX-License-Identifier: GPL-3.0-or-later
// The three stages that finish the v7.1 image: the WordCheck in the last
// word, the byte sum, and the ByteCheck at offsets 10-11 written with
// "MAX_71.bin". Words and bytes are numbered from 0.
#pragma once

#include <string>

#include "console/console.h"
#include "io/stage.h"
#include "run/check_stages.h"
#include "run/run_state.h"

namespace brovik {

// The plans of the three stages; the stages below run them, and the
// inspector recomputes the checks of a finished file from them.
WordCheckPlan max71_word_check_plan();
ByteSumPlan max71_byte_sum_plan();
ByteCheckPlan max71_byte_check_plan();

// Copies 43,581 words and stores the sum of words 7 to 43,580 (the last word
// with its old value) in the last word.
StageStatus max71_word_check(RunState& run, Console& console, const std::string& input, const std::string& output);
// Copies the whole input and sums its bytes from offset 14.
StageStatus max71_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output);
// Copies 43,581 words with the ByteCheck in word 5.
StageStatus max71_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output);

}  // namespace brovik
