/*
 * Derives the target's variable header and trailer bytes from the run's target code, layout
 * revision and CA variant, and writes both blocks byte by byte. The same code takes the source's
 * count block into the tally, replaces the trailer and fetches the marker byte. These steps share
 * one forward-only walk, so they have to run in source order: count block, trailer, marker. Each
 * byte read directly from the input must be matched by one step of the walk's position, since the
 * ends and the count fields are worked out from it.
 */
#include "convert/otv_to_otv/target_shape.h"

#include "convert/otv_to_otv/retarget_layout.h"

namespace brovik::retarget {

// The Conax / GSX test comes first, so that target keeps its own length byte even in the later
// layout.
std::uint8_t length_low_byte(const RunState& run) {
  if (run.target_code == kTargetConaxGsx) return otv::kLengthLowConax;
  if (run.layout_rev == kLayoutLater) return otv::kLengthLowLater;
  return otv::kLengthLowStandard;
}

std::uint8_t model_byte(const RunState& run) {
  // Only the 2 Mb GSX variant takes this model byte; other variants of the same target code fall
  // through to the default below.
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

// In the later layout the CA variant plays no part, so a GSX variant gets the Conax format there.
// Matrix67 has a format of its own only in that layout; in the standard one it ends at the Matrix
// format.
otv::TrailerFormat trailer_format(const RunState& run) {
  if (run.layout_rev == kLayoutLater) {
    switch (run.target_code) {
      case kTargetMatrix67:
        return otv::kFormatLaterMatrix67;
      case kTargetJstv:
        return otv::kFormatLaterJstv;
      case kTargetConaxGsx:
        return otv::kFormatConax;
      default:  // 2, 3
        return otv::kFormatMatrix;
    }
  }
  if (run.target_code == kTargetConaxGsx)
    return (run.ca_variant == kCaGsx2Mb || run.ca_variant == kCaGsx4Mb) ? otv::kFormatGsx : otv::kFormatConax;
  if (run.target_code == kTargetJstv) return otv::kFormatJstv;
  return otv::kFormatMatrix;
}

// The bytes have no explicit offsets, so the order of the puts is the layout: eight single bytes,
// then eight zeros, 16 in all.
void write_target_header(ByteStream& out, const RunState& run) {
  out.put(otv::kSignature0);
  out.put(otv::kSignature1);
  out.put(otv::kLengthByte2);
  out.put(otv::kLengthByte3);
  out.put(otv::kLengthByte4);
  out.put(length_low_byte(run));
  out.put(otv::kHeaderByte6);
  out.put(model_byte(run));
  out.put_zeros(kHeaderZeroTail);
}

void write_target_trailer(ByteStream& out, const RunState& run) {
  // Only the standard Conax / SX trailer is preceded by eight zero bytes.
  if (run.layout_rev != kLayoutLater && run.target_code == kTargetConaxGsx)
    out.put_zeros(otv::kConaxTrailerPadding);
  const otv::TrailerFormat f = trailer_format(run);
  for (std::uint8_t b : otv::kTrailerMagic) out.put(b);
  out.put(f.f1);
  out.put(f.f2);
  out.put(otv::kTrailerSpace);
  out.put(f.f3);
  out.put_zeros(kTrailerZeroTail);
}

// Takes a 1-based walk position, not an offset; subtracting the block's first position gives a
// field from 0. Field 5, for instance, is the low byte of the word at 4.
Count16* count_at(Tally& tally, std::int32_t pos, bool& high, Bouquets bouquets) {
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
      return bouquets == Bouquets::taken ? &tally.bouquet_count : nullptr;
    case otv::kCountSatellites:
      return &tally.satellite_count;
    default:  // the word no stage takes
      return nullptr;
  }
}

void replace_trailer(SizedWalk& walk, ByteStream& out, const RunState& run) {
  // A source that ends before the trailer gets no trailer and leaves the walk where it is.
  if (!walk.goes_on(walk.end_of(kTrailerPos))) return;
  walk.in.get();
  ++walk.pos;
  write_target_trailer(out, run);
}

bool read_marker(SizedWalk& walk, std::uint8_t& marker) {
  // Leaves the marker as the next byte to read; `marker` is set only if the source reaches it.
  walk.skip_to(kMarkerPos - 1);
  if (!walk.goes_on(walk.end_of(kMarkerPos))) return false;
  marker = walk.in.get();
  ++walk.pos;
  return true;
}

void copy_count_block(SizedWalk& walk, ByteStream& out, Tally& tally, Bouquets bouquets) {
  static_assert(kCountBlockFirstPos + otv::kCountBlockSize - 1 == kBodyLastPos, "the count block ends the body");
  // The position moves on only after the body has used it, so count_at sees the position of the
  // byte just read.
  for (const std::int32_t end = walk.end_of(kBodyLastPos); walk.goes_on(end); ++walk.pos) {
    const std::uint8_t b = walk.in.get();
    bool high = false;
    if (Count16* count = count_at(tally, walk.pos, high, bouquets)) (high ? count->high : count->low) = b;
    out.put(b);
  }
}

}  // namespace brovik::retarget
