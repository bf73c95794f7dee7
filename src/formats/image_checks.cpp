// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/image_checks.h"

#include <algorithm>

#include "formats/check_sums.h"
#include "io/coding.h"

namespace brovik {

namespace {

// Bytes [from, to) of the image, as far as it has them.
std::span<const std::uint8_t> range(std::span<const std::uint8_t> image, std::int64_t from, std::int64_t to) {
  const auto size = static_cast<std::int64_t>(image.size());
  from = std::clamp<std::int64_t>(from, 0, size);
  to = std::clamp<std::int64_t>(to, from, size);
  return image.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

void store_slot(std::span<std::uint8_t> image, std::int64_t at, std::uint16_t value) {
  if (at >= 0 && static_cast<std::size_t>(at) + 2 <= image.size()) store_be16(image.data() + at, value);
}

}  // namespace

std::int64_t word_check_slot(const WordCheckPlan& word) { return 2 * (word.words - 1); }

std::int64_t byte_check_slot(const ByteCheckPlan& check) { return 2 * (check.slot_word - check.first_number); }

void store_image_checks(const CheckPlans& plans, std::span<std::uint8_t> image) {
  const WordCheckPlan& word = plans.word;
  const ByteSumPlan& sum = plans.sum;
  const std::int64_t word_slot = word_check_slot(word);
  const std::int64_t byte_slot = byte_check_slot(plans.check);
  store_slot(image, word_slot, 0);
  store_slot(image, byte_slot, 0);

  // Words from the reset word to the last: the last one enters the sum only
  // when the plan says so, and then as the zero it now holds.
  const std::int64_t word_from = 2 * (word.reset_word - word.first_number);
  const std::int64_t word_to = word.last_word_counts ? word_slot + 2 : word_slot;
  const std::uint32_t words = add_be16_words(0, range(image, word_from, word_to));
  store_slot(image, word_slot, static_cast<std::uint16_t>(words % 65536));

  // The byte sum reads what the WordCheck stage wrote: its words, unless
  // the plan gives a length of its own.
  const std::int64_t bytes = sum.bytes >= 0 ? sum.bytes : 2 * word.words;
  const std::uint32_t byte_total = add_bytes(0, range(image, sum.reset_byte - sum.first_number, bytes));
  store_slot(image, byte_slot, static_cast<std::uint16_t>(byte_total % 65536));
}

}  // namespace brovik
