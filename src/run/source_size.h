// SPDX-License-Identifier: GPL-3.0-or-later
// The size test that a chain's first stage makes of its source right after
// its files are opened, before it reads, writes or shows anything: a source
// shorter than the image the stage expects is refused.
#pragma once

#include "console/console.h"
#include "formats/source_rules.h"
#include "io/byte_stream.h"
#include "run/run_state.h"

namespace brovik {

// Whether the stage may go on with its source `in`. Not when the source
// fails the reader's size rule (formats/source_rules.h): its fault line is
// written and source_invalid raised, so that the chain refuses the source.
// Nor when its size cannot be found: that failed query is a failed read,
// which the stage's close reports. Either way the stage reads and writes
// nothing more.
bool source_long_enough(RunResults& run, Console& console, ByteStream& in, const SourceRule& least_size);

}  // namespace brovik
