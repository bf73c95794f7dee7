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
#include "formats/recognition.h"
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
// inserted zero bytes. The source's header bytes go into `header` as far as
// it has them.
void walk_header(SizedWalk& walk, const otv::TargetImage& target, RunResults& run, Console& console, ByteStream& out,
                 std::array<std::uint8_t, kBodyOffset>& header) {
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

// Whether the source has the Conax / SX layout, told as `brovik check`
// tells it (formats/recognition.h) from its header and first body bytes.
bool conax_sx_source(const std::array<std::uint8_t, kBodyOffset>& header, std::span<const std::uint8_t> lead) {
  if (header[otv::kLengthLowOffset] != otv::kLengthLowConax) return false;
  std::array<std::uint8_t, kBodyOffset + kLeadSize> head{};
  std::copy(header.begin(), header.end(), head.begin());
  std::copy(lead.begin(), lead.end(), head.begin() + kBodyOffset);
  return conax_form(std::span(head).first(kBodyOffset + lead.size())) == otv::Form::conax_sx;
}

// The service records, numbered afresh: the numbers run on from 1, a radio
// record restarts them at 1, an empty one at 0.
class Numbering {
 public:
  // Numbers the records in `records` (the next ones of the table; the last
  // one as far as the source has it).
  void apply(std::span<std::uint8_t> records) {
    constexpr std::size_t kRecord = otv::kServiceRecordSize;
    for (std::size_t at = 0; at < records.size(); at += kRecord) {
      std::uint8_t* record = records.data() + at;
      const std::size_t size = std::min(kRecord, records.size() - at);
      if (size > otv::kServiceNumberField) record[otv::kServiceNumberField] = high_byte(number_);
      if (size > otv::kServiceNumberField + 1) {
        record[otv::kServiceNumberField + 1] = low_byte(number_);
        ++number_;
      }
      if (size > otv::kServiceTypeField) {
        if (record[otv::kServiceTypeField] == otv::kServiceRadio) number_ = kNumberAfterRadio;
        else if (record[otv::kServiceTypeField] == otv::kServiceEmpty) number_ = kNumberAfterEmpty;
      }
    }
  }

 private:
  std::uint16_t number_ = kFirstServiceNumber;  // running number of the next service record
};

// The rest of the service records, up to the table's end: numbered and
// written, whole records at a time.
void renumber_services(SizedWalk& walk, ByteStream& out, Numbering& numbering, std::int64_t services_end) {
  std::array<std::uint8_t, 128 * otv::kServiceRecordSize> records;
  while (const std::size_t n = walk.take(records, services_end)) {
    numbering.apply(std::span(records).first(n));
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

  std::array<std::uint8_t, kBodyOffset> header{};
  walk_header(walk, target, run, console, out, header);

  // The first body bytes tell the source's layout. A source in the
  // Conax / SX layout is read in it: its zero block after the header is
  // left out (the target's own inserted bytes stand in its place) and its
  // body taken from offset 48 on as the standard body from offset 16.
  std::array<std::uint8_t, kLeadSize> lead{};
  std::span<std::uint8_t> body = std::span(lead).first(walk.take(lead, kBodyOffset + kLeadSize));
  const bool sx_source = conax_sx_source(header, body);
  const std::int64_t shift = sx_source ? kSxShift : 0;
  if (sx_source) body = body.subspan(kSxShift);

  Numbering numbering;
  if (otv::numbered_services(target.form)) numbering.apply(body);
  out.write_range(body);
  if (otv::numbered_services(target.form)) renumber_services(walk, out, numbering, kServicesEnd + shift);

  otv::Cut cut = otv::cut_of(target.form);
  if (sx_source) {
    // Up to standard offset 115,298; the 32 bytes the source lacks after it
    // are zero in a target that has them, and a target that drops them
    // drops nothing more.
    walk.copy_to(out, kSxMovedEnd);
    constexpr otv::Cut absent = otv::cut_of(otv::Form::conax_sx);
    if (cut.offset == absent.offset && cut.size == absent.size) {
      cut = {};
    } else {
      out.put_zeros(absent.size);
    }
  }
  copy_rest_of_body(walk, out, cut, run.tally, Bouquets::taken);

  replace_trailer(walk, out, target);
  constexpr const SourceRule& kMarkerRule =
      rule_at(otv::kRetargetRules, SourcePlace::tail, otv::kLongSourceMarkerOffset);
  if (std::uint8_t b = 0; read_marker(walk, kMarkerRule, b))
    take_outcome(run, console, kMarkerRule, judge(kMarkerRule, b, otv::is_conax(target.form)));
}

}  // namespace brovik
