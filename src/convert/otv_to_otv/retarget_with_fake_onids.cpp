// SPDX-License-Identifier: GPL-3.0-or-later
// The FakeONID reader: one walk over an ordinary OTV source that lists the
// transponder table and gives transponders without a usable network id (or
// with one shared by several transponders) a substitute ONID.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "console/line_text.h"
#include "io/coding.h"
#include "formats/otv_layout.h"
#include "formats/otv_source_rules.h"
#include "convert/otv_to_otv/retarget_layout.h"
#include "convert/otv_to_otv/fake_onid_counts.h"
#include "convert/otv_to_otv/retarget_stages.h"
#include "convert/otv_to_otv/reader_parts.h"
#include "run/source_size.h"

namespace brovik {

namespace {

using namespace retarget;

// The substitution state of one walk.
struct FakeOnids {
  std::uint32_t next_fake_onid = kFirstFakeOnid;
  std::array<std::uint32_t, kRepeatPairs.size()> pair_repeat_count{};

  void announce(RunResults& run, Console& console, std::uint16_t onid) {
    ++run.tally.count(FakeOnidCount::fake_onids);
    console.text(" <- FakeONID=");
    console.number(onid);
  }

  void substitute(RunResults& run, Console& console, std::uint16_t& onid) {
    onid = static_cast<std::uint16_t>(next_fake_onid & 0xFFFF);
    ++next_fake_onid;
    announce(run, console, onid);
  }

  // The first transponder with a pair keeps its ONID; the k-th gets ONID - (k - 1).
  void repeat(RunResults& run, Console& console, std::uint16_t& onid, std::size_t pair) {
    std::uint32_t& seen = pair_repeat_count[pair];
    if (seen > 0) {
      onid = static_cast<std::uint16_t>(onid - seen);
      ++next_fake_onid;
      announce(run, console, onid);
    }
    ++seen;
  }

  void apply_rules(RunResults& run, Console& console, std::uint16_t& onid, std::uint16_t tsid) {
    for (const SubstituteRule& rule : kSubstituteRules) {
      const bool listed = std::find(rule.onids.begin(), rule.onids.end(), onid) != rule.onids.end();
      if (listed && tsid >= rule.tsid_first && tsid <= rule.tsid_last) substitute(run, console, onid);
    }
    for (std::size_t k = 0; k < kRepeatPairs.size(); ++k)
      if (onid == kRepeatPairs[k].onid && tsid == kRepeatPairs[k].tsid) repeat(run, console, onid, k);
  }
};

// The transponder records from kFakeRecordsOffset up to kFakeRecordsEnd,
// each listed with its ONID and TSID and written with its ONID substituted
// where the rules say so, up to the record whose continuation byte marks
// the last; the bytes after that one are copied as they are. A record the
// region or the source ends within is handled as far as it goes.
class TransponderWalk {
 public:
  TransponderWalk(RunResults& run, Console& console, ByteStream& out) : run_(run), console_(console), out_(out) {}

  // Handles the first `size` bytes of a record; false when it was the last.
  bool record(std::span<const std::uint8_t> r) {
    const std::size_t size = r.size();
    constexpr std::size_t kIds = otv::kTpOnidField;        // the bytes before the ONID
    constexpr std::size_t kRest = otv::kTpTsidField + 2;   // the bytes after the TSID
    static_assert(kRest == kIds + 4, "the TSID follows the ONID");
    out_.write_range(r.first(std::min(size, kIds)));
    if (size > otv::kTpOnidField + 1)
      console_.text(line_.clear().text("   ONID=").number(load_be16(&r[otv::kTpOnidField])).view());
    if (size > otv::kTpTsidField + 1) {
      const std::uint16_t tsid = load_be16(&r[otv::kTpTsidField]);
      console_.text(line_.clear().text(", TSID=").number(tsid).text(" ").view());
      std::uint16_t onid = load_be16(&r[otv::kTpOnidField]);
      fakes_.apply_rules(run_, console_, onid, tsid);
      std::array<std::uint8_t, 4> ids;
      store_be16(ids.data(), onid);
      std::copy_n(&r[otv::kTpTsidField], 2, ids.data() + 2);
      out_.write_range(ids);
    }
    if (size <= kRest) return true;
    // The continuation byte 0x00 marks the last record; the rest of the
    // area is copied as it is.
    const bool last = size > otv::kTpContinuationField && r[otv::kTpContinuationField] == otv::kContinuationLast;
    out_.write_range(r.subspan(kRest, (last ? otv::kTpContinuationField + 1 : size) - kRest));
    if (last) return false;
    if (size == otv::kTransponderRecordSize) console_.line_end();
    return true;
  }

 private:
  RunResults& run_;
  Console& console_;
  ByteStream& out_;
  FakeOnids fakes_;
  ListingLine line_;
};

void walk_transponders(SizedWalk& walk, RunResults& run, Console& console, ByteStream& out) {
  TransponderWalk transponders(run, console, out);
  std::array<std::uint8_t, otv::kTransponderRecordSize> record;
  while (const std::size_t n = walk.take(record, kFakeRecordsEnd)) {
    if (!transponders.record(std::span(record).first(n))) {
      // The bytes of the last record after its continuation byte are copied.
      out.write_range(std::span(record).first(n).subspan(otv::kTpContinuationField + 1));
      walk.copy_to(out, kFakeRecordsEnd);
      return;
    }
  }
}

}  // namespace

// The walk goes region by region: the header, the service records, the
// transponder records, the rest of the body, the trailer and the tail,
// where only the marker byte is looked at. A failed test ends all reading
// and writing.
void start_fake_onids(RunResults& results) {
  clear_source_verdict(results);
  results.tally.count(FakeOnidCount::fake_onids) = 0;
}

void retarget_with_fake_onids_stage(StageContext& stage) {
  RunResults& run = stage.results;
  Console& console = stage.console;
  const otv::TargetImage& target = stage.chosen.target.image;
  if (!source_long_enough(run, console, stage.files.in(), rule_at(otv::kFakeOnidRules, SourcePlace::opening))) return;
  ByteStream& out = stage.files.out();
  SizedWalk walk(stage.files.in());

  std::array<std::uint8_t, kBodyOffset> header;
  const std::size_t n = walk.take(header, kBodyOffset);
  if (n > static_cast<std::size_t>(kHeaderOffset)) write_target_header(out, target);
  constexpr const SourceRule& kLengthRule = rule_at(otv::kFakeOnidRules, SourcePlace::header, otv::kLengthLowOffset);
  if (n > static_cast<std::size_t>(kLengthRule.offset) &&
      judge(kLengthRule, header[kLengthRule.offset]) == Outcome::failed) {
    run.source_invalid = true;
    console.line(fault_line(kLengthRule.fault));
    return;
  }

  walk.copy_to(out, kFakeRecordsOffset);
  walk_transponders(walk, run, console, out);
  copy_rest_of_body(walk, out, otv::cut_of(target.form), run.tally, Bouquets::not_taken);

  replace_trailer(walk, out, target);
  constexpr const SourceRule& kMarkerRule =
      rule_at(otv::kFakeOnidRules, SourcePlace::tail, otv::kLongSourceMarkerOffset);
  if (std::uint8_t b = 0; read_marker(walk, kMarkerRule, b)) {
    if (judge(kMarkerRule, b) == Outcome::failed) {
      run.source_invalid = true;
      console.line(fault_line(kMarkerRule.fault));
    }
  }
}

}  // namespace brovik
