#include "inspect/image_shapes.h"

#include "formats/otv_checks.h"
#include "formats/otv_layout.h"
#include "formats/pid_checks.h"
#include "formats/pid_layout.h"
#include "formats/v71_checks.h"
#include "formats/v71_layout.h"
#include "run/run_state.h"

namespace brovik::inspect {

CheckRanges check_ranges(const WordCheckPlan& word, const ByteSumPlan& sum, const ByteCheckPlan& check) {
  // Word p lies at offset 2 * (p - first_number), byte p at p - first_number.
  CheckRanges r;
  r.word_first = 2 * static_cast<std::uint64_t>(word.reset_word - word.first_number);
  r.word_slot = 2 * static_cast<std::uint64_t>(word.words - 1);
  r.word_counts_old_slot = word.last_word_counts;
  r.byte_slot = 2 * static_cast<std::uint64_t>(check.slot_word - check.first_number);
  r.word_counts_byte_slot = r.byte_slot >= r.word_first && r.byte_slot < r.word_slot + 2;
  // The byte sum reads what the WordCheck stage wrote: its words, unless the
  // plan gives a length of its own.
  const std::int64_t bytes = sum.bytes >= 0 ? sum.bytes : 2 * static_cast<std::int64_t>(word.words);
  r.byte_first = static_cast<std::uint64_t>(sum.reset_byte - sum.first_number);
  r.byte_end = static_cast<std::uint64_t>(bytes);
  r.byte_counts_old_slot = r.byte_slot + 2 > r.byte_first && r.byte_slot < r.byte_end;
  return r;
}

otv::Layout layout_of(OtvForm form) {
  switch (form) {
    case OtvForm::standard: return otv::Layout::standard;
    case OtvForm::later: return otv::Layout::later;
    case OtvForm::conax_sx:
    case OtvForm::conax_standard: return otv::Layout::conax;
  }
  return otv::Layout::standard;
}

ImageShape otv_shape(OtvForm form) {
  // The target code and layout_rev whose check stages finish this form.
  std::uint8_t target_code = kTargetMatrix;
  std::uint8_t layout_rev = kLayoutStandard;
  if (form == OtvForm::later) layout_rev = kLayoutLater;
  if (form == OtvForm::conax_sx || form == OtvForm::conax_standard) target_code = kTargetConaxGsx;

  ImageShape s;
  const WordCheckPlan word = otv_word_check_plan(target_code, layout_rev);
  s.checks = check_ranges(word, otv_byte_sum_plan(target_code, layout_rev), otv_byte_check_plan(target_code));
  s.size = 2 * static_cast<std::uint64_t>(word.words);
  s.written_size = 2 * static_cast<std::uint64_t>(otv_byte_check_plan(target_code).words);
  const std::uint64_t shift = form == OtvForm::conax_sx ? otv::kConaxInsertSize : 0;
  s.services = {otv::kServiceTableOffset + shift, otv::kServiceRecordSize, otv::kServiceSlots};
  s.transponders = {otv::kTransponderAreaOffset + shift, otv::kTransponderRecordSize,
                    otv::kTransponderAreaSize / otv::kTransponderRecordSize};
  switch (form) {
    case OtvForm::standard:
      s.count_block = otv::kCountBlockOffset;
      s.trailer = otv::kTrailerOffset;
      break;
    case OtvForm::later:
      s.count_block = otv::kLaterCountBlockOffset;
      s.trailer = otv::kLaterTrailerOffset;
      break;
    case OtvForm::conax_sx:
    case OtvForm::conax_standard:
      s.count_block = otv::kCountBlockOffset;
      s.trailer = otv::kConaxTrailerOffset;
      break;
  }
  return s;
}

ImageShape pid_shape() {
  ImageShape s;
  s.checks = check_ranges(easy_word_check_plan(), easy_byte_sum_plan(), easy_byte_check_plan());
  s.size = s.written_size = pid::kImageSize;
  s.services = {pid::kServiceTableOffset, pid::kServiceRecordSize, pid::kServiceSlots};
  s.transponders = {pid::kTransponderTableOffset, pid::kTransponderRecordSize, pid::kTransponderSlots};
  return s;
}

ImageShape v71_shape() {
  ImageShape s;
  s.checks = check_ranges(max71_word_check_plan(), max71_byte_sum_plan(), max71_byte_check_plan());
  s.size = s.written_size = v71::kImageSize;
  s.count_block = v71::kCountBlockOffset;
  s.services = {v71::kServiceTableOffset, v71::kServiceSlotSize, v71::kServiceSlots};
  s.transponders = {v71::kTransponderTableOffset, v71::kTransponderSlotSize, v71::kTransponderSlots};
  return s;
}

}  // namespace brovik::inspect
