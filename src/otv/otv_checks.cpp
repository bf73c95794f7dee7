/*
 * Prepares the word check, byte sum and byte check of an OTV image. Each function fills a spec
 * with a length and positions from the layout constants, passes it to the shared stage and returns
 * that stage's status unchanged. The length depends on the run's target code and, except in the
 * byte check, on layout_rev.
 */
#include "otv/otv_checks.h"

#include "otv/otv_layout.h"
#include "run/check_stages.h"

namespace brovik {

namespace {

constexpr std::uint8_t kTargetConaxGsx = 60;

// Target 60 is tested first, so with layout_rev 1 it still gets kConaxWords.
std::int32_t word_length(const RunState& run) {
  if (run.target_code == kTargetConaxGsx) return otv::kConaxWords;
  return run.layout_rev == 1 ? otv::kLaterWords : otv::kStandardWords;
}

}  // namespace

StageStatus otv_word_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  WordCheckSpec spec;
  spec.first_number = 1;
  spec.words = word_length(run);
  spec.reset_word = otv::kWordCheckFirstWord;
  spec.announce_word = otv::kWordCheckAnnounceWord;
  spec.last_word_counts = false;  // the old content of the last word does not count
  return word_check_stage(run, console, input, output, spec);
}

StageStatus otv_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output) {
  ByteSumSpec spec;
  spec.first_number = 1;
  // Two bytes per word, so the sum spans the same length as the word check.
  spec.bytes = 2 * word_length(run);
  spec.reset_byte = otv::kByteCheckFirstByte;
  spec.announce_byte = otv::kByteCheckAnnounceByte;
  return byte_sum_stage(run, console, input, output, spec);
}

StageStatus otv_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  ByteCheckSpec spec;
  spec.first_number = 1;
  // The target file always has the standard length (or the Conax / SX one).
  spec.words = run.target_code == kTargetConaxGsx ? otv::kConaxWords : otv::kStandardWords;
  spec.slot_word = otv::kByteCheckWord;
  return byte_check_stage(run, console, input, output, spec);
}

}  // namespace brovik
