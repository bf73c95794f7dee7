// The re-targeting reader: one walk over the source, from its first byte to
// its last, writing the target's header, body and trailer as it goes. The
// walk goes region by region: the header positions, the service records,
// the rest of the body, the trailer position and the tail, where only the
// marker byte is looked at.
#include "io/coding.h"
#include "formats/otv_layout.h"
#include "convert/otv_to_otv/retarget_layout.h"
#include "convert/otv_to_otv/retarget_stages.h"
#include "convert/otv_to_otv/target_shape.h"

namespace brovik {

namespace {

using namespace retarget;

bool conax_gsx_layout(const RunState& run) {
  return run.ca_variant == kCaConax || run.ca_variant == kCaGsx2Mb || run.ca_variant == kCaGsx4Mb;
}

// The body range the target's layout leaves out; first > last when none.
struct Dropped {
  std::int32_t first;
  std::int32_t last;
};

Dropped dropped_range(const RunState& run) {
  if (run.layout_rev == kLayoutLater) return {kLaterDropFirstPos, kLaterDropLastPos};
  if (run.ca_variant != kCaNormal) return {kConaxDropFirstPos, kConaxDropLastPos};
  return {kConaxDropFirstPos, kConaxDropFirstPos - 1};
}

static_assert(kRenumberEndPos <= kConaxDropFirstPos && kRenumberEndPos <= kLaterDropFirstPos,
              "the renumbered records lie before the dropped ranges");
static_assert(kConaxDropLastPos < kCountBlockFirstPos && kLaterDropLastPos < kCountBlockFirstPos,
              "the dropped ranges lie before the count block");
static_assert(kTrailerPos == kBodyLastPos + 1 && kMarkerPos > kTrailerPos, "the tail follows the trailer");

// Positions 1-16: the source's checks, the new header and, for the Conax /
// GSX layout, the 32 inserted zero bytes.
void walk_header(SizedWalk& walk, RunState& run, Console& console, ByteStream& out, bool insert) {
  for (const std::int32_t end = walk.end_of(kBodyFirstPos - 1); walk.goes_on(end); ++walk.pos) {
    const std::int32_t pos = walk.pos;
    const std::uint8_t b = walk.in.get();
    if (pos == kSignaturePos && b != otv::kSignature1) {
      run.source_invalid = true;
      console.line("  fehler=1");
    }
    if (pos == kLengthLowPos && b != otv::kLengthLowStandard) {
      run.source_invalid = true;
      if (b == otv::kLengthLowConax) {
        run.source_invalid = false;
        console.line("   Quelle: Matrix S embedded Conax / SX");
      } else {
        console.line("  fehler=2");
      }
    }
    if (pos == kHeaderPos) write_target_header(out, run);
    if (insert && (pos == kConaxInsertPos1 || pos == kConaxInsertPos2)) out.put_zeros(kConaxInsertChunk);
  }
}

// The service records below kRenumberEndPos, numbered afresh: the numbers
// run on from 1, a radio record restarts them at 1, an empty one at 0.
void renumber_services(SizedWalk& walk, ByteStream& out) {
  ByteStream& in = walk.in;
  std::uint16_t number = kFirstServiceNumber;  // running number of the current service record
  std::int32_t field = 0;                      // 0..31 within the current service record
  std::int32_t pos = walk.pos;
  for (const std::int32_t end = walk.end_of(kRenumberEndPos - 1); pos <= end && in.status() == kStreamOk; ++pos) {
    std::uint8_t b = in.get();
    if (field == otv::kServiceNumberField) {
      b = high_byte(number);
    } else if (field == otv::kServiceNumberField + 1) {
      b = low_byte(number);
      ++number;
    } else if (field == otv::kServiceTypeField) {
      if (b == otv::kServiceRadio) number = kNumberAfterRadio;
      else if (b == otv::kServiceEmpty) number = kNumberAfterEmpty;
    }
    out.put(b);
    if (++field == otv::kServiceRecordSize) field = 0;
  }
  walk.pos = pos;
}

}  // namespace

StageStatus retarget_otv_image(RunState& run, Console& console, const std::string& input,
                               const std::string& output) {
  run.source_invalid = false;

  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& out = files.out();
  const bool conax_gsx = conax_gsx_layout(run);
  const Dropped dropped = dropped_range(run);
  SizedWalk walk(files.in());

  walk_header(walk, run, console, out, conax_gsx);
  if (conax_gsx) renumber_services(walk, out);
  walk.copy_to(out, dropped.first - 1);
  walk.skip_to(dropped.last);
  copy_count_block(walk, out, run.tally, Bouquets::taken);

  replace_trailer(walk, out, run);
  if (std::uint8_t b = 0; read_marker(walk, b)) {
    if (b != kMarker) {
      // A Conax / GSX target takes a blank marker, and the source counts as valid.
      run.source_invalid = !(run.target_code == kTargetConaxGsx && b == kMarkerConaxBlank);
      if (run.source_invalid) console.line("  fehler=4");
    }
  }
  walk.skip_to(walk.last);

  run.file_pos = walk.pos;
  return files.close();
}

}  // namespace brovik
