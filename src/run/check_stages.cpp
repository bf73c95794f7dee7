#include "run/check_stages.h"

namespace brovik {

StageStatus word_check_stage(RunState& run, Console& console, const std::string& input,
                             const std::string& output, const WordCheckSpec& spec) {
  StageFiles files;
  if (const StageStatus s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();
  const std::int32_t last = spec.first_number + spec.words - 1;
  for (run.file_pos = spec.first_number; run.file_pos <= last; ++run.file_pos) {
    std::uint16_t word = in.get_be16();
    const std::int32_t p = run.file_pos;
    if (p == spec.reset_word) run.word_sum = 0;
    if (p == spec.announce_word) console.line("   WordCheck");
    if (p == last && !spec.last_word_counts) word = 0;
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
                           const std::string& output, const ByteSumSpec& spec) {
  StageFiles files;
  if (const StageStatus s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();
  const std::int32_t count = spec.bytes >= 0 ? spec.bytes : in.size();
  const std::int32_t last = spec.first_number + count - 1;
  for (run.file_pos = spec.first_number; run.file_pos <= last; ++run.file_pos) {
    const std::uint8_t b = in.get();
    const std::int32_t p = run.file_pos;
    if (p == spec.announce_byte) console.line("   ByteCheck");
    if (p == spec.reset_byte) run.byte_sum = 0;
    out.put(b);
    run.byte_sum += b;
  }
  return files.close();
}

StageStatus byte_check_stage(RunState& run, Console& /*console*/, const std::string& input,
                             const std::string& output, const ByteCheckSpec& spec) {
  StageFiles files;
  if (const StageStatus s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();
  const std::int32_t last = spec.first_number + spec.words - 1;
  for (run.file_pos = spec.first_number; run.file_pos <= last; ++run.file_pos) {
    std::uint16_t word = in.get_be16();
    if (run.file_pos == spec.slot_word) {
      run.byte_sum %= 65536;
      word = static_cast<std::uint16_t>(run.byte_sum);
    }
    out.put_be16(word);
  }
  return files.close();
}

}  // namespace brovik
