// The re-targeting reader: one walk over the source, from its first byte to
// its last, writing the target's header, body and trailer as it goes.
#include "io/coding.h"
#include "otv/otv_layout.h"
#include "retarget/retarget_layout.h"
#include "retarget/retarget_stages.h"

namespace brovik {

namespace {

using namespace retarget;

bool conax_gsx_layout(const RunState& run) {
  return run.ca_variant == kCaConax || run.ca_variant == kCaGsx2Mb || run.ca_variant == kCaGsx4Mb;
}

std::uint8_t length_low_byte(const RunState& run) {
  if (run.target_code == kTargetConaxGsx) return otv::kLengthLowConax;
  if (run.layout_rev == kLayoutLater) return otv::kLengthLowLater;
  return otv::kLengthLowStandard;
}

std::uint8_t model_byte(const RunState& run) {
  if (run.target_code == kTargetConaxGsx && run.ca_variant == kCaGsx2Mb) return otv::kModelMcZap;
  switch (run.target_code) {
    case kTargetMcZap:
      return otv::kModelMcZap;
    case kTargetMatrix67:
      return otv::kModelAlt;
    default:  // 2, 5 and 60
      return otv::kModelMatrix;
  }
}

TrailerFormat trailer_format(const RunState& run) {
  if (run.layout_rev == kLayoutLater) {
    switch (run.target_code) {
      case kTargetMatrix67:
        return kLaterFormatMatrix67;
      case kTargetJstv:
        return kLaterFormatJstv;
      case kTargetConaxGsx:
        return kLaterFormatConax;
      default:  // 2, 3
        return kLaterFormatMatrix;
    }
  }
  if (run.target_code == kTargetConaxGsx)
    return (run.ca_variant == kCaGsx2Mb || run.ca_variant == kCaGsx4Mb) ? kFormatGsx : kFormatConax;
  if (run.target_code == kTargetJstv) return kFormatJstv;
  return kFormatMatrix;
}

void write_zeros(ByteStream& out, std::int32_t n) {
  for (std::int32_t k = 0; k < n; ++k) out.put(0);
}

void write_header(ByteStream& out, const RunState& run) {
  out.put(otv::kSignature0);
  out.put(otv::kSignature1);
  out.put(otv::kLengthByte2);
  out.put(otv::kLengthByte3);
  out.put(otv::kLengthByte4);
  out.put(length_low_byte(run));
  out.put(otv::kHeaderByte6);
  out.put(model_byte(run));
  write_zeros(out, kHeaderZeroTail);
}

void write_trailer(ByteStream& out, const RunState& run) {
  // Only the standard Conax / SX trailer is preceded by eight zero bytes.
  if (run.layout_rev != kLayoutLater && run.target_code == kTargetConaxGsx)
    write_zeros(out, otv::kConaxTrailerPadding);
  const TrailerFormat f = trailer_format(run);
  for (std::uint8_t b : otv::kTrailerMagic) out.put(b);
  out.put(f.f1);
  out.put(f.f2);
  out.put(otv::kTrailerSpace);
  out.put(f.f3);
  write_zeros(out, kTrailerZeroTail);
}

// The tally counter a count-block position fills, and whether it is the high byte.
Count16* count_at(Tally& tally, std::int32_t pos, bool& high) {
  const std::int32_t field = pos - kCountBlockFirstPos;
  if (field < 0 || field >= otv::kCountBlockSize) return nullptr;
  high = field % 2 == 0;
  switch (field - field % 2) {
    case otv::kCountTvList:
      return &tally.tv_list_count;
    case otv::kCountRadioList:
      return &tally.radio_list_count;
    case otv::kCountTransponders:
      return &tally.transponder_count;
    case otv::kCountServices:
      return &tally.service_count;
    case otv::kCountBouquets:
      return &tally.bouquet_count;
    case otv::kCountSatellites:
      return &tally.satellite_count;
    default:  // the word no stage takes
      return nullptr;
  }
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
    if (Count16* count = count_at(run.tally, pos, high)) (high ? count->high : count->low) = b;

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
        write_header(out, run);
        break;
      case Copy::insert:
        write_zeros(out, kConaxInsertChunk);
        break;
      case Copy::byte:
        out.put(b);
        break;
      case Copy::trailer:
        write_trailer(out, run);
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
