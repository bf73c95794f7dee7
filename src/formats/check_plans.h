// SPDX-License-Identifier: GPL-3.0-or-later
// What the three check stages of an image format do, as plain numbers: a
// WordCheck that sums big-endian words and stores the sum in the last word,
// a byte sum over the image, and a ByteCheck that stores the byte sum in
// the header. Each format's plans are in its *_checks.h; the stages that
// run them are in run/, and the inspector recomputes a finished file's
// checks from the same plans.
#pragma once

#include <cstdint>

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

// The three stages that finish an image, in the order they run.
struct CheckPlans {
  WordCheckPlan word;
  ByteSumPlan sum;
  ByteCheckPlan check;
};

}  // namespace brovik
