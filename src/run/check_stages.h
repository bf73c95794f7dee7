// SPDX-License-Identifier: GPL-3.0-or-later
// The check-sum stages shared by every image format: a WordCheck stage that
// sums big-endian words and stores the sum in the last word, a byte-sum
// stage that copies the image and sums its bytes, and a ByteCheck stage that
// stores the byte sum in the header. The named stages of each format
// configure them.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "io/stage.h"
#include "run/run_state.h"

namespace brovik {

struct WordCheckPlan {
  std::int64_t first_number = 1;  // number of the first word: 1, or 0 where words count from 0
  std::int64_t words = 0;         // words read and written
  std::int64_t reset_word = 0;    // word_sum := 0 before this word is added
  std::int64_t announce_word = 0; // "   WordCheck" is written when this word is read
  bool last_word_counts = false;  // the last word enters the sum with its old value
};

struct ByteSumPlan {
  std::int64_t first_number = 1;   // number of the first byte: 1 or 0
  std::int64_t bytes = -1;         // bytes copied and summed; -1: as long as the input is
  std::int64_t reset_byte = 0;     // byte_sum := 0 before this byte is added
  std::int64_t announce_byte = 0;  // "   ByteCheck" is written when this byte is read
};

struct ByteCheckPlan {
  std::int64_t first_number = 1;  // number of the first word: 1 or 0
  std::int64_t words = 0;         // words read and written
  std::int64_t slot_word = 0;     // the word replaced by byte_sum mod 65536
};

// The stages walk their input a buffer at a time. In the word stages a word
// that the input ends inside reads as 0x0000, as do the words after the end.

// Copies `words` words; the last word is replaced by the WordCheck, which is
// also left in word_sum.
StageStatus word_check_stage(RunState& run, Console& console, const std::string& input,
                             const std::string& output, const WordCheckPlan& plan);
// Copies the bytes unchanged and leaves their sum in byte_sum.
StageStatus byte_sum_stage(RunState& run, Console& console, const std::string& input,
                           const std::string& output, const ByteSumPlan& plan);
// Copies `words` words; the slot word becomes byte_sum mod 65536, which is
// left in byte_sum.
StageStatus byte_check_stage(RunState& run, Console& console, const std::string& input,
                             const std::string& output, const ByteCheckPlan& plan);

}  // namespace brovik
