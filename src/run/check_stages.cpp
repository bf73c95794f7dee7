// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/check_stages.h"

#include <algorithm>
#include <array>
#include <span>

#include "io/coding.h"
#include "formats/check_sums.h"

namespace brovik {

namespace {

// The walks take their input a buffer at a time (an even number of bytes,
// so that words never straddle two buffers). They keep their position and
// sum in locals and leave them in the run state at the end; nothing reads
// them while a stage runs.
constexpr std::int64_t kChunkBytes = 16 * 1024;
constexpr std::int64_t kChunkWords = kChunkBytes / 2;
using Chunk = std::array<std::uint8_t, kChunkBytes>;

// Reads the next words into `words` (an even number of bytes). A word the
// input ends inside reads as 0x0000, like the words after the end.
void read_words(ByteStream& in, std::span<std::uint8_t> words) {
  const std::size_t real = in.read_range(words);
  if (real % 2 != 0) words[real - 1] = 0;
}

// Whether number n lies in the range of k numbers from `first` on.
bool falls_in(std::int64_t n, std::int64_t first, std::int64_t k) { return n >= first && n < first + k; }

}  // namespace

void word_check_stage(StageContext& stage) {
  const WordCheckPlan& plan = std::get<WordCheckPlan>(stage.plan);
  RunResults& run = stage.results;
  Console& console = stage.console;
  ByteStream& in = stage.files.in();
  ByteStream& out = stage.files.out();
  const std::int64_t last = plan.first_number + plan.words - 1;
  std::uint32_t sum = run.word_sum;
  std::int64_t p = plan.first_number;
  Chunk chunk;
  // The words up to the last: copied and summed; the sum starts afresh at
  // the reset word.
  while (p < last) {
    const std::int64_t k = std::min(last - p, kChunkWords);
    const std::span<std::uint8_t> words(chunk.data(), static_cast<std::size_t>(2 * k));
    read_words(in, words);
    if (falls_in(plan.announce_word, p, k)) console.line("   WordCheck");
    if (falls_in(plan.reset_word, p, k)) {
      sum = add_be16_words(0, words.subspan(static_cast<std::size_t>(2 * (plan.reset_word - p))));
    } else {
      sum = add_be16_words(sum, words);
    }
    out.write_range(words);
    p += k;
  }
  // The last word: it takes the WordCheck.
  if (p == last) {
    std::array<std::uint8_t, 2> slot;
    read_words(in, slot);
    std::uint16_t word = load_be16(slot.data());
    if (p == plan.reset_word) sum = 0;
    if (p == plan.announce_word) console.line("   WordCheck");
    if (!plan.last_word_counts) word = 0;  // its bytes in the input are ignored
    sum = (sum + word) % 65536;
    store_be16(slot.data(), static_cast<std::uint16_t>(sum));
    out.write_range(slot);
  }
  run.word_sum = sum;
}

void byte_sum_stage(StageContext& stage) {
  const ByteSumPlan& plan = std::get<ByteSumPlan>(stage.plan);
  RunResults& run = stage.results;
  Console& console = stage.console;
  ByteStream& in = stage.files.in();
  ByteStream& out = stage.files.out();
  const std::int64_t count = plan.bytes >= 0 ? plan.bytes : in.size();
  const std::int64_t last = plan.first_number + count - 1;
  std::uint32_t sum = run.byte_sum;
  std::int64_t p = plan.first_number;
  Chunk chunk;
  // Copied and summed; the sum starts afresh at the reset byte.
  while (p <= last) {
    const std::int64_t k = std::min(last - p + 1, kChunkBytes);
    const std::span<std::uint8_t> bytes(chunk.data(), static_cast<std::size_t>(k));
    in.read_range(bytes);
    if (falls_in(plan.announce_byte, p, k)) console.line("   ByteCheck");
    if (falls_in(plan.reset_byte, p, k)) {
      sum = add_bytes(0, bytes.subspan(static_cast<std::size_t>(plan.reset_byte - p)));
    } else {
      sum = add_bytes(sum, bytes);
    }
    out.write_range(bytes);
    p += k;
  }
  run.byte_sum = sum;
}

void byte_check_stage(StageContext& stage) {
  const ByteCheckPlan& plan = std::get<ByteCheckPlan>(stage.plan);
  RunResults& run = stage.results;
  ByteStream& in = stage.files.in();
  ByteStream& out = stage.files.out();
  const std::int64_t last = plan.first_number + plan.words - 1;
  std::int64_t p = plan.first_number;
  Chunk chunk;
  // Copied as they are, but for the slot word.
  while (p <= last) {
    const std::int64_t k = std::min(last - p + 1, kChunkWords);
    const std::span<std::uint8_t> words(chunk.data(), static_cast<std::size_t>(2 * k));
    read_words(in, words);
    if (falls_in(plan.slot_word, p, k)) {
      run.byte_sum %= 65536;
      store_be16(words.data() + 2 * (plan.slot_word - p), static_cast<std::uint16_t>(run.byte_sum));
    }
    out.write_range(words);
    p += k;
  }
}

}  // namespace brovik
