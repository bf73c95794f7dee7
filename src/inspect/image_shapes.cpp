// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/image_shapes.h"

#include "formats/otv_checks.h"
#include "formats/otv_layout.h"
#include "formats/pid_checks.h"
#include "formats/pid_layout.h"
#include "formats/v71_checks.h"
#include "formats/v71_layout.h"

namespace brovik::inspect {

// Turns the plans' word and byte numbers into file offsets in bytes. The plans number from
// first_number, so that is subtracted before words are doubled: with first_number 1, word 5 lies
// at offset 8.
CheckRanges check_ranges(const CheckPlans& plans) {
  const WordCheckPlan& word = plans.word;
  const ByteSumPlan& sum = plans.sum;
  const ByteCheckPlan& check = plans.check;
  // Word p lies at offset 2 * (p - first_number), byte p at p - first_number.
  CheckRanges r;
  r.word_first = 2 * static_cast<std::uint64_t>(word.reset_word - word.first_number);
  // The WordCheck is the last word: 100 words put it at offset 198.
  r.word_slot = 2 * static_cast<std::uint64_t>(word.words - 1);
  r.word_counts_old_slot = word.last_word_counts;
  r.byte_slot = 2 * static_cast<std::uint64_t>(check.slot_word - check.first_number);
  // The upper bound takes in the WordCheck's own word: with word_slot 198, a ByteCheck slot at 198
  // counts and one at 200 does not.
  r.word_counts_byte_slot = r.byte_slot >= r.word_first && r.byte_slot < r.word_slot + 2;
  // The byte sum reads what the WordCheck stage wrote: its words, unless the
  // plan gives a length of its own.
  const std::int64_t bytes = sum.bytes >= 0 ? sum.bytes : 2 * static_cast<std::int64_t>(word.words);
  r.byte_first = static_cast<std::uint64_t>(sum.reset_byte - sum.first_number);
  // The length counts from the start of the file, not from byte_first: length 200 with byte_first
  // 10 gives the range 10 to 199.
  r.byte_end = static_cast<std::uint64_t>(bytes);
  // True if even one of the slot's two bytes is in the range: a slot at 10 with byte_first 11
  // counts, since 12 > 11.
  r.byte_counts_old_slot = r.byte_slot + 2 > r.byte_first && r.byte_slot < r.byte_end;
  return r;
}

ImageShape otv_shape(OtvForm form) {
  // The check stages that finish this form's layout.
  const std::int32_t image_words = otv::checked_words(form);
  const std::int32_t file_words = otv::written_words(form);

  ImageShape s;
  s.checks = check_ranges(otv::check_plans(form));
  s.size = 2 * static_cast<std::uint64_t>(image_words);
  s.written_size = 2 * static_cast<std::uint64_t>(file_words);
  // Bytes inserted before the tables move both by the same amount. The count block and trailer are
  // asked for by form instead, as they do not follow from this shift alone.
  const std::uint64_t shift = otv::insert_size(form);
  s.services = {otv::kServiceTableOffset + shift, otv::kServiceRecordSize, otv::kServiceSlots};
  s.transponders = {otv::kTransponderAreaOffset + shift, otv::kTransponderRecordSize,
                    otv::kTransponderAreaSize / otv::kTransponderRecordSize};
  s.count_block = otv::count_block_of(form);
  s.trailer = otv::trailer_of(form);
  return s;
}

// count_block and trailer keep their 0 here, which stands for not present rather than for an
// offset.
ImageShape pid_shape() {
  ImageShape s;
  s.checks = check_ranges(pid::kCheckPlans);
  // Both sizes are equal, so no zero bytes are expected after the image.
  s.size = s.written_size = pid::kImageSize;
  s.services = {pid::kServiceTableOffset, pid::kServiceRecordSize, pid::kServiceSlots};
  s.transponders = {pid::kTransponderTableOffset, pid::kTransponderRecordSize, pid::kTransponderSlots};
  return s;
}

ImageShape v71_shape() {
  ImageShape s;
  s.checks = check_ranges(v71::kCheckPlans);
  s.size = s.written_size = v71::kImageSize;
  s.count_block = v71::kCountBlockOffset;
  // The record size is that of the whole slot, so it is the step from one entry to the next.
  s.services = {v71::kServiceTableOffset, v71::kServiceSlotSize, v71::kServiceSlots};
  s.transponders = {v71::kTransponderTableOffset, v71::kTransponderSlotSize, v71::kTransponderSlots};
  return s;
}

}  // namespace brovik::inspect
