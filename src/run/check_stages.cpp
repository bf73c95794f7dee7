#include "run/check_stages.h"

#include <algorithm>

namespace brovik {

// Each walk leaves its last position in file_pos and its sum in the run
// state when it ends; nothing reads them while a stage runs.

StageStatus word_check_stage(RunState& run, Console& console, const std::string& input,
                             const std::string& output, const WordCheckPlan& plan) {
  StageFiles files;
  if (const StageStatus s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();
  const std::int32_t last = plan.first_number + plan.words - 1;
  std::uint32_t sum = run.word_sum;
  std::int32_t p = plan.first_number;
  // The header words, where the reset and the announcement fall.
  const std::int32_t header_end = std::min(std::max(plan.reset_word, plan.announce_word), last - 1);
  for (; p <= header_end; ++p) {
    const std::uint16_t word = in.get_be16();
    if (p == plan.reset_word) sum = 0;
    if (p == plan.announce_word) console.line("   WordCheck");
    sum += word;
    out.put_be16(word);
  }
  // The body up to the last word: copied and summed.
  for (; p < last; ++p) {
    const std::uint16_t word = in.get_be16();
    sum += word;
    out.put_be16(word);
  }
  if (p == last) {
    std::uint16_t word = in.get_be16();
    if (p == plan.reset_word) sum = 0;
    if (p == plan.announce_word) console.line("   WordCheck");
    if (!plan.last_word_counts) word = 0;  // its bytes in the input are ignored
    sum = (sum + word) % 65536;
    out.put_be16(static_cast<std::uint16_t>(sum));
    ++p;
  }
  run.file_pos = p - 1;
  run.word_sum = sum;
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
  std::uint32_t sum = run.byte_sum;
  std::int32_t p = plan.first_number;
  // The header bytes, where the announcement and the reset fall.
  const std::int32_t header_end = std::min(std::max(plan.reset_byte, plan.announce_byte), last);
  for (; p <= header_end; ++p) {
    const std::uint8_t b = in.get();
    if (p == plan.announce_byte) console.line("   ByteCheck");
    if (p == plan.reset_byte) sum = 0;
    out.put(b);
    sum += b;
  }
  // The body: copied and summed.
  for (; p <= last; ++p) {
    const std::uint8_t b = in.get();
    out.put(b);
    sum += b;
  }
  run.file_pos = p - 1;
  run.byte_sum = sum;
  return files.close();
}

StageStatus byte_check_stage(RunState& run, Console& /*console*/, const std::string& input,
                             const std::string& output, const ByteCheckPlan& plan) {
  StageFiles files;
  if (const StageStatus s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();
  const std::int32_t last = plan.first_number + plan.words - 1;
  std::int32_t p = plan.first_number;
  for (; p <= last && p <= plan.slot_word; ++p) {
    std::uint16_t word = in.get_be16();
    if (p == plan.slot_word) {
      run.byte_sum %= 65536;
      word = static_cast<std::uint16_t>(run.byte_sum);
    }
    out.put_be16(word);
  }
  // After the slot: copied as they are.
  for (; p <= last; ++p) out.put_be16(in.get_be16());
  run.file_pos = p - 1;
  return files.close();
}

}  // namespace brovik
