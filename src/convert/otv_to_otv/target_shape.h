// The shape of the image that the re-targeting readers write for the
// chosen target: the header's length and model bytes, the trailer's format
// bytes, and which count-block byte feeds which tally counter.
#pragma once

#include <cstdint>

#include "io/byte_stream.h"
#include "io/source_walk.h"
#include "formats/otv_layout.h"
#include "run/run_state.h"

namespace brovik::retarget {

// Low byte of the length field: 0xD4 for target code 60, 0x9C for the later
// layout, 0xCC otherwise.
std::uint8_t length_low_byte(const RunState& run);
// Model byte (offset 7).
std::uint8_t model_byte(const RunState& run);
// Trailer format bytes F1 F2 / F3.
otv::TrailerFormat trailer_format(const RunState& run);

// The 16-byte header: 12 34 00 01 C2, length low byte, 2C, model byte, eight zeros.
void write_target_header(ByteStream& out, const RunState& run);
// The trailer (after eight zero bytes for the standard Conax / SX layout);
// its WordCheck slot is left zero.
void write_target_trailer(ByteStream& out, const RunState& run);

// Whether a reader takes the bouquet count into the tally.
enum class Bouquets { taken, not_taken };
// The tally counter that the count-block byte at a position fills, and
// whether it is the high byte; nullptr for every other position.
Count16* count_at(Tally& tally, std::int32_t pos, bool& high, Bouquets bouquets);


// At the trailer's position the source byte is dropped and the target's
// trailer written (nothing when the source ends before it).
void replace_trailer(SizedWalk& walk, ByteStream& out, const RunState& run);
// Reads on to the marker byte of a large source; false when the source ends
// (or a read fails) before it.
bool read_marker(SizedWalk& walk, std::uint8_t& marker);
// Copies the bytes up to the body's last byte (the end of the count block);
// the count block's bytes also go into the tally.
void copy_count_block(SizedWalk& walk, ByteStream& out, Tally& tally, Bouquets bouquets);

}  // namespace brovik::retarget
