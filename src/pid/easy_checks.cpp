#include "pid/easy_checks.h"

#include "pid/pid_layout.h"
#include "run/check_stages.h"

namespace brovik {

namespace {

constexpr std::int32_t kTransponderCountHighPos = pid::kTransponderCountOffset + 1;
constexpr std::int32_t kTransponderCountLowPos = pid::kTransponderCountOffset + 2;

}  // namespace

StageStatus copy_with_transponder_count(RunState& run, Console& /*console*/, const std::string& input,
                                        const std::string& output) {
  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();
  for (std::int32_t p = 1; p <= pid::kImageSize; ++p) {
    run.file_pos = p;
    std::uint8_t b = in.get();
    if (p == kTransponderCountHighPos) b = run.tally.transponder_count.high;
    if (p == kTransponderCountLowPos) b = run.tally.transponder_count.low;
    out.put(b);
  }
  return files.close();
}

StageStatus easy_word_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  WordCheckPlan plan;
  plan.first_number = 1;
  plan.words = pid::kImageWords;
  plan.reset_word = pid::kWordCheckFirstWord;
  plan.announce_word = pid::kWordCheckAnnounceWord;
  plan.last_word_counts = true;  // the last word enters the sum with the value it had before
  return word_check_stage(run, console, input, output, plan);
}

StageStatus easy_byte_sum(RunState& run, Console& console, const std::string& input, const std::string& output) {
  ByteSumPlan plan;
  plan.first_number = 1;
  plan.bytes = pid::kImageSize;
  plan.reset_byte = pid::kByteCheckFirstByte;  // offset 13: offset 12 stays outside the ByteCheck
  plan.announce_byte = pid::kByteCheckAnnounceByte;
  return byte_sum_stage(run, console, input, output, plan);
}

StageStatus easy_byte_check(RunState& run, Console& console, const std::string& input, const std::string& output) {
  ByteCheckPlan plan;
  plan.first_number = 1;
  plan.words = pid::kImageWords;
  plan.slot_word = pid::kByteCheckWord;
  return byte_check_stage(run, console, input, output, plan);
}

}  // namespace brovik
