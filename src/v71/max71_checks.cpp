/*
 * Describes the v7.1 image to the generic check stages: each function fills a spec with positions
 * and sizes, passes it on with the two file names and returns the stage's status unchanged. The
 * word check and the byte check are given the same fixed image length, while the byte sum follows
 * the length of its input.
 */
#include "v71/max71_checks.h"

#include "run/check_stages.h"
#include "v71/v71_layout.h"

namespace brovik {

StageStatus max71_word_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  WordCheckSpec spec;
  spec.first_number = 0;
  spec.words = v71::kImageWords;
  spec.reset_word = v71::kWordCheckFirstWord;
  spec.announce_word = v71::kWordCheckAnnounceWord;
  spec.last_word_counts = true;  // the last word is summed with the value it has before it is replaced
  return word_check_stage(run, console, input, output, spec);
}

// Its positions are counted in bytes, where the word check above counts in words.
StageStatus max71_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output) {
  ByteSumSpec spec;
  spec.first_number = 0;
  spec.bytes = -1;  // as long as the input is
  spec.reset_byte = v71::kByteCheckFirstByte;
  spec.announce_byte = v71::kByteCheckAnnounceByte;
  return byte_sum_stage(run, console, input, output, spec);
}

StageStatus max71_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  ByteCheckSpec spec;
  spec.first_number = 0;
  spec.words = v71::kImageWords;
  spec.slot_word = v71::kByteCheckWord;
  return byte_check_stage(run, console, input, output, spec);
}

}  // namespace brovik
