// SPDX-License-Identifier: GPL-3.0-or-later
// What the two re-targeting readers share: the header and trailer of the
// chain's target, and the walk over the count block, the trailer position
// and the marker byte of the source.
#pragma once

#include <cstdint>

#include "io/byte_stream.h"
#include "io/source_walk.h"
#include "formats/source_rules.h"
#include "formats/target_table.h"
#include "run/run_state.h"

namespace brovik::retarget {

// The 16-byte header: 12 34 00 01 C2, the target's length low byte, 2C,
// its model byte, eight zeros.
void write_target_header(ByteStream& out, const otv::TargetImage& target);
// The trailer, after the target's zero padding; its WordCheck slot is left
// zero.
void write_target_trailer(ByteStream& out, const otv::TargetImage& target);

// Whether a reader takes the bouquet count into the tally.
enum class Bouquets { taken, not_taken };
// The tally counter that the count-block byte at an offset fills, and
// whether it is the high byte; nullptr for every other offset.
Count16* count_at(Tally& tally, std::int64_t offset, bool& high, Bouquets bouquets);

// At the trailer's offset the source byte is dropped and the target's
// trailer written (nothing when the source ends before it).
void replace_trailer(SizedWalk& walk, ByteStream& out, const otv::TargetImage& target);
// Reads on to the marker byte of a large source, which the rule tests;
// false when the source ends (or a read fails) before it.
bool read_marker(SizedWalk& walk, const SourceRule& rule, std::uint8_t& marker);
// Copies the bytes up to the body's last byte (the end of the count block);
// the count block's bytes also go into the tally.
void copy_count_block(SizedWalk& walk, ByteStream& out, Tally& tally, Bouquets bouquets);
// Copies the rest of the body: up to the count block, leaving out the
// cut range (the target's, otv::cut_of), then the count block as
// copy_count_block does.
void copy_rest_of_body(SizedWalk& walk, ByteStream& out, otv::Cut cut, Tally& tally, Bouquets bouquets);

}  // namespace brovik::retarget
