// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_otv/reader_parts.h"

#include <algorithm>
#include <array>
#include <span>

#include "convert/otv_to_otv/retarget_layout.h"
#include "formats/otv_layout.h"

namespace brovik::retarget {

// Builds the parts of a re-targeted image that differ from its source and carries the rest over
// through a SizedWalk. The walk only moves forward, so copy_rest_of_body has to run before
// replace_trailer, which expects to stand at the trailer's offset. The count block is copied
// unchanged while its bytes also fill the tally through count_at.
void write_target_header(ByteStream& out, const otv::TargetImage& target) {
  std::array<std::uint8_t, otv::kHeaderSize> header{};  // offsets 8-15 zero
  header[otv::kSignature0Offset] = otv::kSignature0;
  header[otv::kSignature1Offset] = otv::kSignature1;
  header[otv::kLengthOffset] = otv::kLengthByte2;
  header[otv::kLengthOffset + 1] = otv::kLengthByte3;
  header[otv::kLengthOffset + 2] = otv::kLengthByte4;
  header[otv::kLengthLowOffset] = otv::length_low_of(target.form);
  header[otv::kHeaderByte6Offset] = otv::kHeaderByte6;
  header[otv::kModelOffset] = target.model;
  static_assert(otv::kModelOffset + 1 + kHeaderZeroTail == otv::kHeaderSize);
  out.write_range(header);
}

void write_target_trailer(ByteStream& out, const otv::TargetImage& target) {
  out.put_zeros(otv::trailer_padding(target.form));
  std::array<std::uint8_t, otv::kTrailerSize> trailer{};  // the last four bytes zero
  std::copy(std::begin(otv::kTrailerMagic), std::end(otv::kTrailerMagic), trailer.begin());
  trailer[otv::kTrailerF1Field] = target.format.f1;
  trailer[otv::kTrailerF2Field] = target.format.f2;
  trailer[otv::kTrailerSpaceField] = otv::kTrailerSpace;
  trailer[otv::kTrailerF3Field] = target.format.f3;
  static_assert(otv::kTrailerF3Field + 1 + kTrailerZeroTail == otv::kTrailerSize);
  out.write_range(trailer);
}

// Each count is a big-endian word, so an even field is its high byte and rounding down to even
// finds the word. Offset 115,397 is field 3: the low byte of the word at field 2.
Count16* count_at(Tally& tally, std::int64_t offset, bool& high, Bouquets bouquets) {
  const std::int64_t field = offset - kCountBlockOffset;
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

// Position kTrailerOffset + 1 is the byte at offset kTrailerOffset, so a source that ends just
// before it gets neither padding nor trailer.
void replace_trailer(SizedWalk& walk, ByteStream& out, const otv::TargetImage& target) {
  std::array<std::uint8_t, 1> dropped;
  if (walk.take(dropped, kTrailerOffset + 1) == 1) write_target_trailer(out, target);
}

bool read_marker(SizedWalk& walk, const SourceRule& rule, std::uint8_t& marker) {
  const std::int64_t pos = rule.offset + 1;  // the walk counts positions
  walk.skip_to(pos - 1);
  return walk.take(std::span(&marker, 1), pos) == 1;
}

void copy_count_block(SizedWalk& walk, ByteStream& out, Tally& tally, Bouquets bouquets) {
  static_assert(kCountBlockOffset + otv::kCountBlockSize == kBodyEnd, "the count block ends the body");
  std::array<std::uint8_t, otv::kCountBlockSize> block;
  // Positions count from 1: at position 115,395 the next offset is 115,394, field 0 of the block.
  const std::int64_t first = walk.pos - 1;  // the offset of the next byte
  const std::size_t n = walk.take(block, kBodyEnd);
  for (std::size_t i = 0; i < n; ++i) {
    bool high = false;
    if (Count16* count = count_at(tally, first + static_cast<std::int64_t>(i), high, bouquets))
      (high ? count->high : count->low) = block[i];
  }
  // Only the n bytes read go out, including those that no counter takes, so a short source leaves
  // no filler.
  out.write_range(std::span(block).first(n));
}

void copy_rest_of_body(SizedWalk& walk, ByteStream& out, otv::Cut cut, Tally& tally, Bouquets bouquets) {
  // The cut's offset serves as the last position copied. A cut of 32 bytes at 115,299 copies up to
  // offset 115,298 and resumes at 115,331.
  if (cut.size > 0) {
    walk.copy_to(out, cut.offset);  // up to the cut
    walk.skip_to(cut.offset + cut.size);
  }
  walk.copy_to(out, kCountBlockOffset);
  copy_count_block(walk, out, tally, bouquets);
}

}  // namespace brovik::retarget
