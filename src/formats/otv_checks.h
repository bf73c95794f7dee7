// The three stages that finish every OTV image: the WordCheck in the last
// word, the byte sum, and the ByteCheck at offsets 10-11 written with the
// target file. Their lengths follow the target's layout (target_code,
// layout_rev), whatever the image holds.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "io/stage.h"
#include "run/check_stages.h"
#include "run/run_state.h"

namespace brovik {

// The plans of the three stages for a target; the stages below run them,
// and the inspector recomputes the checks of a finished file from them.
WordCheckPlan otv_word_check_plan(std::uint8_t target_code, std::uint8_t layout_rev);
ByteSumPlan otv_byte_sum_plan(std::uint8_t target_code, std::uint8_t layout_rev);
ByteCheckPlan otv_byte_check_plan(std::uint8_t target_code);

// Copies L words (57,714 for target code 60; else 57,686 with layout_rev 1,
// 57,710 otherwise) and stores the sum of words 7 to L - 1 in word L.
StageStatus otv_word_check(RunState& run, Console& console, const std::string& input, const std::string& output);
// Copies 115,428 / 115,372 / 115,420 bytes and sums the bytes from offset 15.
StageStatus otv_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output);
// Copies 57,714 words for target code 60, else 57,710, with the ByteCheck in word 6.
StageStatus otv_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output);

}  // namespace brovik
