#include "convert/otv_to_otv/reader_parts.h"

#include "convert/otv_to_otv/retarget_layout.h"
#include "formats/otv_layout.h"

namespace brovik::retarget {

void write_target_header(ByteStream& out, const OtvTarget& target) {
  out.put(otv::kSignature0);
  out.put(otv::kSignature1);
  out.put(otv::kLengthByte2);
  out.put(otv::kLengthByte3);
  out.put(otv::kLengthByte4);
  out.put(target.length_low);
  out.put(otv::kHeaderByte6);
  out.put(target.model);
  out.put_zeros(kHeaderZeroTail);
}

void write_target_trailer(ByteStream& out, const OtvTarget& target) {
  out.put_zeros(target.trailer_padding);
  for (std::uint8_t b : otv::kTrailerMagic) out.put(b);
  out.put(target.format_f1);
  out.put(target.format_f2);
  out.put(otv::kTrailerSpace);
  out.put(target.format_f3);
  out.put_zeros(kTrailerZeroTail);
}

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

void replace_trailer(SizedWalk& walk, ByteStream& out, const OtvTarget& target) {
  if (!walk.goes_on(walk.end_of(kTrailerPos))) return;
  walk.in.get();
  ++walk.pos;
  write_target_trailer(out, target);
}

bool read_marker(SizedWalk& walk, std::uint8_t& marker) {
  walk.skip_to(kMarkerPos - 1);
  if (!walk.goes_on(walk.end_of(kMarkerPos))) return false;
  marker = walk.in.get();
  ++walk.pos;
  return true;
}

void copy_count_block(SizedWalk& walk, ByteStream& out, Tally& tally, Bouquets bouquets) {
  static_assert(kCountBlockFirstPos + otv::kCountBlockSize - 1 == kBodyLastPos, "the count block ends the body");
  for (const std::int32_t end = walk.end_of(kBodyLastPos); walk.goes_on(end); ++walk.pos) {
    const std::uint8_t b = walk.in.get();
    bool high = false;
    if (Count16* count = count_at(tally, walk.pos, high, bouquets)) (high ? count->high : count->low) = b;
    out.put(b);
  }
}

}  // namespace brovik::retarget
