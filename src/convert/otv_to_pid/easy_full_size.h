// SPDX-License-Identifier: GPL-3.0-or-later
// The stage after the OTV extraction: brings the unfinished Easy image to
// its full size, with the transponder count in its header. It walks exactly
// 112,042 bytes of its input; past the end of a shorter input the stream
// yields zero bytes.
#pragma once

#include "run/stage.h"

namespace brovik {

// Copies 112,042 bytes; offsets 18-19 become transponder_count.
void copy_with_transponder_count(StageContext& stage);

}  // namespace brovik
