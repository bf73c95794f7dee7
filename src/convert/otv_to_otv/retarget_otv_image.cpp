// SPDX-License-Identifier: GPL-3.0-or-later
// The re-targeting reader: one walk over the source, from its first byte to
// its last, writing the target's header, body and trailer as it goes. The
// walk goes region by region: the header positions, the service records,
// the rest of the body, the trailer position and the tail, where only the
// marker byte is looked at.
#include <algorithm>
#include <array>
#include <span>

#include "io/coding.h"
#include "formats/otv_layout.h"
#include "formats/otv_source_rules.h"
#include "convert/otv_to_otv/retarget_layout.h"
#include "convert/otv_to_otv/retarget_stages.h"
#include "convert/otv_to_otv/reader_parts.h"
#include "run/source_size.h"

namespace brovik {

namespace {

using namespace retarget;

// The outcome of a test: the reader goes on whatever it finds, and a value
// the test's quirk takes makes the source count as sound again.
void take_outcome(RunResults& run, Console& console, const SourceRule& rule, Outcome outcome) {
  switch (outcome) {
    case Outcome::passed: break;
    case Outcome::failed:
      run.source_invalid = true;
      console.line(fault_line(rule.fault));
      break;
    case Outcome::passed_by_quirk:
      run.source_invalid = false;
      if (!rule.also_line.empty()) console.line(rule.also_line);
      break;
  }
}

// Offsets 0-15: the source's tests, the new header and the target's
// inserted zero bytes.
void walk_header(SizedWalk& walk, const otv::TargetImage& target, RunResults& run, Console& console, ByteStream& out) {
  std::array<std::uint8_t, kBodyOffset> header;
  const std::int64_t first = walk.pos - 1;  // the offset of the next byte
  const std::size_t n = walk.take(header, kBodyOffset);
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t offset = first + static_cast<std::int64_t>(i);
    const std::uint8_t b = header[i];
    for (const SourceRule& rule : otv::kRetargetRules) {
      if (rule.place == SourcePlace::header && offset == rule.offset) take_outcome(run, console, rule, judge(rule, b));
    }
    if (offset == kHeaderOffset) write_target_header(out, target);
    // The inserted zero bytes, half at each of the last two header bytes.
    if (offset == kInsertOffset1 || offset == kInsertOffset2) out.put_zeros(otv::insert_size(target.form) / 2);
  }
}

// The service records, numbered afresh: the numbers run on from 1, a radio
// record restarts them at 1, an empty one at 0. The walk takes whole
// records at a time, the last one as far as the source has it.
void renumber_services(SizedWalk& walk, ByteStream& out) {
  constexpr std::size_t kRecord = otv::kServiceRecordSize;
  std::uint16_t number = kFirstServiceNumber;  // running number of the current service record
  std::array<std::uint8_t, 128 * kRecord> records;
  while (const std::size_t n = walk.take(records, kServicesEnd)) {
    for (std::size_t at = 0; at < n; at += kRecord) {
      std::uint8_t* record = records.data() + at;
      const std::size_t size = std::min(kRecord, n - at);
      if (size > otv::kServiceNumberField) record[otv::kServiceNumberField] = high_byte(number);
      if (size > otv::kServiceNumberField + 1) {
        record[otv::kServiceNumberField + 1] = low_byte(number);
        ++number;
      }
      if (size > otv::kServiceTypeField) {
        if (record[otv::kServiceTypeField] == otv::kServiceRadio) number = kNumberAfterRadio;
        else if (record[otv::kServiceTypeField] == otv::kServiceEmpty) number = kNumberAfterEmpty;
      }
    }
    out.write_range(std::span(records).first(n));
  }
}

}  // namespace

void retarget_otv_image_stage(StageContext& stage) {
  RunResults& run = stage.results;
  Console& console = stage.console;
  if (!source_long_enough(run, console, stage.files.in(), rule_at(otv::kRetargetRules, SourcePlace::opening))) return;
  ByteStream& out = stage.files.out();
  const otv::TargetImage& target = stage.chosen.target.image;
  SizedWalk walk(stage.files.in());

  walk_header(walk, target, run, console, out);
  if (otv::numbered_services(target.form)) renumber_services(walk, out);
  copy_rest_of_body(walk, out, target, run.tally, Bouquets::taken);

  replace_trailer(walk, out, target);
  constexpr const SourceRule& kMarkerRule =
      rule_at(otv::kRetargetRules, SourcePlace::tail, otv::kLongSourceMarkerOffset);
  if (std::uint8_t b = 0; read_marker(walk, kMarkerRule, b))
    take_outcome(run, console, kMarkerRule, judge(kMarkerRule, b, otv::is_conax(target.form)));
}

}  // namespace brovik
