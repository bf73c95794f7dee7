// The re-targeting reader: one walk over the source, from its first byte to
// its last, writing the target's header, body and trailer as it goes.
#include "io/coding.h"
#include "otv/otv_layout.h"
#include "retarget/retarget_layout.h"
#include "retarget/retarget_stages.h"
#include "retarget/target_shape.h"

namespace brovik {

namespace {

using namespace retarget;

bool conax_gsx_layout(const RunState& run) {
  return run.ca_variant == kCaConax || run.ca_variant == kCaGsx2Mb || run.ca_variant == kCaGsx4Mb;
}

// What the copy table does with the byte at a position.
enum class Copy { nothing, header, insert, byte, trailer };

Copy copy_action(const RunState& run, std::int32_t pos) {
  if (pos == kHeaderPos) return Copy::header;
  if (pos == kConaxInsertPos1 || pos == kConaxInsertPos2) return conax_gsx_layout(run) ? Copy::insert : Copy::nothing;
  if (pos < kBodyFirstPos) return Copy::nothing;
  if (pos == kTrailerPos) return Copy::trailer;
  if (pos > kBodyLastPos) return Copy::nothing;
  if (run.layout_rev == kLayoutLater)
    return (pos >= kLaterDropFirstPos && pos <= kLaterDropLastPos) ? Copy::nothing : Copy::byte;
  if (pos >= kConaxDropFirstPos && pos <= kConaxDropLastPos)
    return run.ca_variant == kCaNormal ? Copy::byte : Copy::nothing;
  return Copy::byte;
}

}  // namespace

StageStatus retarget_otv_image(RunState& run, Console& console, const std::string& input,
                               const std::string& output) {
  run.source_invalid = false;
  std::uint16_t number = kFirstServiceNumber;  // running number of the current service record
  std::int32_t record_byte = 0;                // 0..31 within the current service record

  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;
  ByteStream& in = files.in();
  ByteStream& out = files.out();
  const bool renumber = conax_gsx_layout(run);

  const std::int32_t last = in.size();
  for (run.file_pos = 1; run.file_pos <= last && in.status() == kStreamOk; ++run.file_pos) {
    const std::int32_t pos = run.file_pos;
    std::uint8_t b = in.get();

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
    bool high = false;
    if (Count16* count = count_at(run.tally, pos, high, Bouquets::taken)) (high ? count->high : count->low) = b;

    if (renumber && pos >= kRenumberFirstPos && pos < kRenumberEndPos) {
      if (record_byte == otv::kServiceNumberField) {
        b = high_byte(number);
      } else if (record_byte == otv::kServiceNumberField + 1) {
        b = low_byte(number);
        ++number;
      } else if (record_byte == otv::kServiceTypeField) {
        if (b == otv::kServiceRadio) number = kNumberAfterRadio;
        else if (b == otv::kServiceEmpty) number = kNumberAfterEmpty;
      }
      record_byte = (record_byte + 1) % otv::kServiceRecordSize;
    }

    switch (copy_action(run, pos)) {
      case Copy::header:
        write_target_header(out, run);
        break;
      case Copy::insert:
        write_zeros(out, kConaxInsertChunk);
        break;
      case Copy::byte:
        out.put(b);
        break;
      case Copy::trailer:
        write_target_trailer(out, run);
        break;
      case Copy::nothing:
        break;
    }

    if (pos == kMarkerPos && b != kMarker) {
      run.source_invalid = true;
      if (run.target_code == kTargetConaxGsx && b == kMarkerConaxBlank) run.source_invalid = false;
      if (run.source_invalid) console.line("  fehler=4");
    }
  }
  return files.close();
}

}  // namespace brovik
