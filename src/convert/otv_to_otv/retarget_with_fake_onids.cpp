// The FakeONID reader: one walk over an ordinary OTV source that lists the
// transponder table and gives transponders without a usable network id (or
// with one shared by several transponders) a substitute ONID.
#include <algorithm>
#include <array>

#include "io/coding.h"
#include "formats/otv_layout.h"
#include "convert/otv_to_otv/retarget_layout.h"
#include "convert/otv_to_otv/fake_onid_counts.h"
#include "convert/otv_to_otv/retarget_stages.h"
#include "convert/otv_to_otv/source_faults.h"
#include "convert/otv_to_otv/reader_parts.h"
#include "run/source_size.h"

namespace brovik {

namespace {

using namespace retarget;

// The substitution state of one walk.
struct FakeOnids {
  std::uint32_t next_fake_onid = kFirstFakeOnid;
  std::array<std::uint32_t, kRepeatPairs.size()> pair_repeat_count{};

  void announce(RunState& run, Console& console, std::uint16_t onid) {
    ++run.tally.count(FakeOnidCount::fake_onids);
    console.text(" <- FakeONID=");
    console.number(onid);
  }

  void substitute(RunState& run, Console& console, std::uint16_t& onid) {
    onid = static_cast<std::uint16_t>(next_fake_onid & 0xFFFF);
    ++next_fake_onid;
    announce(run, console, onid);
  }

  // The first transponder with a pair keeps its ONID; the k-th gets ONID - (k - 1).
  void repeat(RunState& run, Console& console, std::uint16_t& onid, std::size_t pair) {
    std::uint32_t& seen = pair_repeat_count[pair];
    if (seen > 0) {
      onid = static_cast<std::uint16_t>(onid - seen);
      ++next_fake_onid;
      announce(run, console, onid);
    }
    ++seen;
  }

  void apply_rules(RunState& run, Console& console, std::uint16_t& onid, std::uint16_t tsid) {
    for (const SubstituteRule& rule : kSubstituteRules) {
      const bool listed = std::find(rule.onids.begin(), rule.onids.end(), onid) != rule.onids.end();
      if (listed && tsid >= rule.tsid_first && tsid <= rule.tsid_last) substitute(run, console, onid);
    }
    for (std::size_t k = 0; k < kRepeatPairs.size(); ++k)
      if (onid == kRepeatPairs[k].onid && tsid == kRepeatPairs[k].tsid) repeat(run, console, onid, k);
  }
};

// The transponder records from kFakeRecordsFirstPos to kFakeRecordsLastPos,
// each listed with its ONID and TSID and written with its ONID substituted
// where the rules say so, up to the record whose continuation byte marks
// the last; the bytes after that one are copied as they are.
void walk_transponders(SizedWalk& walk, RunState& run, Console& console, ByteStream& out) {
  ByteStream& in = walk.in;
  FakeOnids fakes;
  std::int32_t field = 0;  // position within the current transponder record
  std::uint8_t onid_high = 0, onid_low = 0, tsid_high = 0, tsid_low = 0;
  for (const std::int32_t end = walk.end_of(kFakeRecordsLastPos); walk.goes_on(end); ++walk.pos) {
    const std::uint8_t b = in.get();
    switch (field) {
      case otv::kTpOnidField:
        onid_high = b;
        break;
      case otv::kTpOnidField + 1:
        onid_low = b;
        console.text("   ONID=");
        console.number(be16(onid_high, onid_low));
        break;
      case otv::kTpTsidField:
        tsid_high = b;
        break;
      case otv::kTpTsidField + 1: {
        tsid_low = b;
        const std::uint16_t tsid = be16(tsid_high, tsid_low);
        console.text(", TSID=");
        console.number(tsid);
        console.text(" ");
        std::uint16_t onid = be16(onid_high, onid_low);
        fakes.apply_rules(run, console, onid, tsid);
        out.put(high_byte(onid));
        out.put(low_byte(onid));
        out.put(tsid_high);
        out.put(tsid_low);
        break;
      }
      default:
        out.put(b);
        if (field == otv::kTpContinuationField && b == otv::kContinuationLast) {
          ++walk.pos;
          walk.copy_to(out, kFakeRecordsLastPos);
          return;
        }
        if (field == otv::kTransponderRecordSize - 1) console.line_end();
        break;
    }
    if (++field == otv::kTransponderRecordSize) field = 0;
  }
}

}  // namespace

// The walk goes region by region: the header positions, the service
// records, the transponder records, the rest of the body, the trailer
// position and the tail, where only the marker byte is looked at. A failed
// check lets the positions run on to the end without reading or writing.
StageStatus retarget_with_fake_onids(RunState& run, Console& console, const std::string& input,
                                     const std::string& output) {
  run.source_invalid = false;
  run.tally.count(FakeOnidCount::fake_onids) = 0;

  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;
  if (!source_long_enough(run, console, files.in(), kLeastReaderSourceSize,
                          fault_line(FakeOnidSourceFault::too_short)))
    return files.close();
  ByteStream& out = files.out();
  SizedWalk walk(files.in());

  for (const std::int32_t end = walk.end_of(kBodyFirstPos - 1); walk.goes_on(end); ++walk.pos) {
    const std::uint8_t b = walk.in.get();
    if (walk.pos == kHeaderPos) write_target_header(out, run.otv_target);
    if (walk.pos == kLengthLowPos && b != otv::kLengthLowStandard) {
      run.source_invalid = true;
      console.line(fault_line(FakeOnidSourceFault::length_byte));
      ++walk.pos;
      walk.run_out();
      run.file_pos = walk.pos;
      return files.close();
    }
  }

  walk.copy_to(out, kFakeRecordsFirstPos - 1);
  walk_transponders(walk, run, console, out);
  const OtvTarget& target = run.otv_target;
  if (target.cut_size > 0) {
    walk.copy_to(out, target.cut_offset);  // up to the position before the cut
    walk.skip_to(target.cut_offset + target.cut_size);
  }
  walk.copy_to(out, kCountBlockFirstPos - 1);
  copy_count_block(walk, out, run.tally, Bouquets::not_taken);

  replace_trailer(walk, out, target);
  if (std::uint8_t b = 0; read_marker(walk, b)) {
    if (b != kMarker) {
      run.source_invalid = true;
      console.line(fault_line(FakeOnidSourceFault::marker));
      walk.run_out();
    }
  }
  walk.skip_to(walk.last);

  run.file_pos = walk.pos;
  return files.close();
}

}  // namespace brovik
