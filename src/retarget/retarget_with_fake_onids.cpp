// The FakeONID reader: one walk over an ordinary OTV source that lists the
// transponder table and gives transponders without a usable network id (or
// with one shared by several transponders) a substitute ONID.
#include <array>

#include "io/coding.h"
#include "otv/otv_layout.h"
#include "retarget/retarget_layout.h"
#include "retarget/retarget_stages.h"
#include "retarget/target_shape.h"

namespace brovik {

namespace {

using namespace retarget;

bool later_layout(const RunState& run) { return run.layout_rev == kLayoutLater; }


// The substitution state of one walk.
struct FakeOnids {
  std::uint32_t next_fake_onid = kFirstFakeOnid;
  std::array<std::uint32_t, kRepeatPairCount> pair_repeat_count{};

  void announce(RunState& run, Console& console, std::uint16_t onid) {
    ++run.tally.fake_onid_count;
    console.text(" <- FakeONID=");
    console.number(onid);
  }

  void substitute(RunState& run, Console& console, std::uint16_t& onid) {
    onid = static_cast<std::uint16_t>(next_fake_onid & 0xFFFF);
    ++next_fake_onid;
    announce(run, console, onid);
  }

  // The first transponder with a pair keeps its ONID; the k-th gets ONID - (k - 1).
  void repeat(RunState& run, Console& console, std::uint16_t& onid, int pair) {
    std::uint32_t& seen = pair_repeat_count[static_cast<std::size_t>(pair)];
    if (seen > 0) {
      onid = static_cast<std::uint16_t>(onid - seen);
      ++next_fake_onid;
      announce(run, console, onid);
    }
    ++seen;
  }

  void apply_rules(RunState& run, Console& console, std::uint16_t& onid, std::uint16_t tsid) {
    const bool tsid_low = tsid == 0 || tsid == 1;
    if ((onid == kOnidNone || onid == kOnid318 || onid == kOnidAll) && tsid_low) substitute(run, console, onid);
    if ((onid == kOnidOne || onid == kOnid318 || onid == kOnidAll) && tsid_low) substitute(run, console, onid);
    if ((onid == kOnidNone || onid == kOnidOne || onid == kOnid177) && tsid == kTsid176)
      substitute(run, console, onid);
    for (int k = 0; k < kRepeatPairCount; ++k)
      if (onid == kRepeatPairs[k].onid && tsid == kRepeatPairs[k].tsid) repeat(run, console, onid, k);
  }
};

}  // namespace

StageStatus retarget_with_fake_onids(RunState& run, Console& console, const std::string& input,
                                     const std::string& output) {
  run.source_invalid = false;
  run.tally.fake_onid_count = 0;
  FakeOnids fakes;
  std::int32_t record_byte = 0;  // position within the current transponder record
  bool end_of_list_seen = false;
  std::uint8_t onid_high = 0, onid_low = 0, tsid_high = 0, tsid_low = 0;

  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();

  const std::int32_t last = in.size();
  for (run.file_pos = 1; run.file_pos <= last && in.status() == kStreamOk; ++run.file_pos) {
    // After a failed check the positions run on, but nothing is read or written.
    if (run.source_invalid) continue;
    const std::int32_t pos = run.file_pos;
    const std::uint8_t b = in.get();

    bool high = false;
    if (Count16* count = count_at(run.tally, pos, high, Bouquets::not_taken)) (high ? count->high : count->low) = b;

    if (pos == kHeaderPos) write_target_header(out, run);
    if (pos == kLengthLowPos && b != otv::kLengthLowStandard) {
      run.source_invalid = true;
      console.line("  Fehler=2");
      continue;
    }
    if (pos == kTrailerPos) write_target_trailer(out, run);

    if (pos >= kFakeRecordsFirstPos && pos <= kFakeRecordsLastPos && !end_of_list_seen) {
      switch (record_byte) {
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
          if (record_byte == otv::kTpContinuationField && b == otv::kContinuationLast) end_of_list_seen = true;
          else if (record_byte == otv::kTransponderRecordSize - 1) console.line_end();
          break;
      }
      record_byte = (record_byte + 1) % otv::kTransponderRecordSize;
    } else if (pos >= kBodyFirstPos && pos <= kBodyLastPos &&
               !(later_layout(run) && pos >= kLaterDropFirstPos && pos <= kLaterDropLastPos)) {
      out.put(b);
    }

    if (pos == kMarkerPos && b != kMarker) {
      run.source_invalid = true;
      console.line("  Fehler=3");
    }
  }
  return files.close();
}

}  // namespace brovik
