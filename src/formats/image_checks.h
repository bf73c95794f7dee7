// SPDX-License-Identifier: GPL-3.0-or-later
// The three check stages of a format, run over an image held in memory:
// what the stages store in the file they write, for an image whose check
// slots hold zero (the case of every image the conversions build).
#pragma once

#include <cstdint>
#include <span>

#include "formats/check_plans.h"

namespace brovik {

// Sets both check slots to zero, then stores the WordCheck the word plan
// computes and the ByteCheck of the byte sum over the image with that
// WordCheck in place. A slot the image ends before stays unwritten; bytes
// the image ends before count as zero, as the stages read them.
void store_image_checks(const CheckPlans& plans, std::span<std::uint8_t> image);

// The offsets of the two slots.
std::int64_t word_check_slot(const WordCheckPlan& word);
std::int64_t byte_check_slot(const ByteCheckPlan& check);

}  // namespace brovik
