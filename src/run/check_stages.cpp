#include "run/check_stages.h"

namespace brovik {

StageStatus word_check_stage(RunState& run, Console& console, const std::string& input,
                             const std::string& output, const WordCheckPlan& plan) {
  StageFiles files;
  if (const StageStatus s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();
  const std::int32_t last = plan.first_number + plan.words - 1;
  for (run.file_pos = plan.first_number; run.file_pos <= last; ++run.file_pos) {
    std::uint16_t word = in.get_be16();
    const std::int32_t p = run.file_pos;
    if (p == plan.reset_word) run.word_sum = 0;
    if (p == plan.announce_word) console.line("   WordCheck");
    if (p == last && !plan.last_word_counts) word = 0;
    run.word_sum += word;
    if (p == last) {
      run.word_sum %= 65536;
      word = static_cast<std::uint16_t>(run.word_sum);
    }
    out.put_be16(word);
  }
  return files.close();
}

StageStatus byte_sum_stage(RunState& run, Console& console, const std::string& input,
                           const std::string& output, const ByteSumPlan& plan) {
  StageFiles files;
  if (const StageStatus s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();
  const std::int32_t count = plan.bytes >= 0 ? plan.bytes : in.size();
  const std::int32_t last = plan.first_number + count - 1;
  for (run.file_pos = plan.first_number; run.file_pos <= last; ++run.file_pos) {
    const std::uint8_t b = in.get();
    const std::int32_t p = run.file_pos;
    if (p == plan.announce_byte) console.line("   ByteCheck");
    if (p == plan.reset_byte) run.byte_sum = 0;
    out.put(b);
    run.byte_sum += b;
  }
  return files.close();
}

StageStatus byte_check_stage(RunState& run, Console& /*console*/, const std::string& input,
                             const std::string& output, const ByteCheckPlan& plan) {
  StageFiles files;
  if (const StageStatus s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();
  const std::int32_t last = plan.first_number + plan.words - 1;
  for (run.file_pos = plan.first_number; run.file_pos <= last; ++run.file_pos) {
    std::uint16_t word = in.get_be16();
    if (run.file_pos == plan.slot_word) {
      run.byte_sum %= 65536;
      word = static_cast<std::uint16_t>(run.byte_sum);
    }
    out.put_be16(word);
  }
  return files.close();
}

}  // namespace brovik
