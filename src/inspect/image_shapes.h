// SPDX-License-Identifier: GPL-3.0-or-later
// What the inspector knows of each format: its kinds and OTV forms, where
// its checks lie (derived from the plans of the conversions' check stages),
// its size as the format gives it and as the conversions write it, and where
// its count block, trailer and tables lie.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/check_plans.h"
#include "formats/otv_layout.h"
#include "formats/recognition.h"

namespace brovik::inspect {

// The kinds of file (formats/recognition.h).
using Kind = FileKind;

// The forms of an OTV image (formats/otv_layout.h). The Conax / SX size
// (115,428 bytes, length byte 0xD4) comes in two forms: the Conax / SX
// layout that the re-targeting reader writes (32 zero bytes after the
// header, the service table from offset 48, the transponders 32 bytes later
// than in the standard layout) and the Conax variant of the standard layout
// that the PID builder writes (the standard tables at their standard
// offsets, eight zero bytes before the trailer). Both have the count block
// at 115,394 and the trailer at 115,416.
using OtvForm = otv::Form;

// Where a file's checks lie, as the check stages of its conversion computed
// them: the WordCheck first, then the byte sum and the ByteCheck.
struct CheckRanges {
  std::uint64_t word_first = 0;        // first offset of the words the WordCheck sums
  std::uint64_t word_slot = 0;         // offset of the stored WordCheck, the last word
  bool word_counts_old_slot = false;   // the stage summed the last word's earlier content
  bool word_counts_byte_slot = false;  // the ByteCheck slot lies in the WordCheck range
  std::uint64_t byte_first = 0;        // first offset of the bytes the ByteCheck sums
  std::uint64_t byte_end = 0;          // offset after the last of them
  std::uint64_t byte_slot = 0;         // offset of the stored ByteCheck
  bool byte_counts_old_slot = false;   // the ByteCheck slot lies in the byte range
};

// From the plans of the three stages.
CheckRanges check_ranges(const CheckPlans& plans);

// A table of fixed-size records.
struct Table {
  std::uint64_t first = 0;
  std::size_t record_size = 0;
  std::uint64_t slots = 0;
};

struct ImageShape {
  std::uint64_t size = 0;          // the format's size
  std::uint64_t written_size = 0;  // as the conversions write it; they add zero bytes after `size`
  CheckRanges checks;
  std::uint64_t count_block = 0;   // OTV and v7.1: the seven counts
  std::uint64_t trailer = 0;       // OTV: the trailer
  Table services;
  Table transponders;
};

ImageShape otv_shape(OtvForm form);
ImageShape pid_shape();
ImageShape v71_shape();

// The marker byte of the long OTV source, which the re-targeting and
// FakeONID readers look at in a source longer than this offset.
inline constexpr std::uint64_t kLongSourceMarkerOffset = otv::kLongSourceMarkerOffset;
inline constexpr std::uint8_t kLongSourceMarker = otv::kLongSourceMarker;

}  // namespace brovik::inspect
