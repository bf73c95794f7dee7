// SPDX-License-Identifier: GPL-3.0-or-later
// The status line written after every stage.
#pragma once

#include <string_view>

#include "console/console.h"
#include "io/stage.h"
#include "run/run_state.h"

namespace brovik {

// The temp wording is used after the three v7.1 check stages only.
enum class Wording { file, temp };

// The text of the status line for a stage status.
std::string_view status_text(StageStatus status, Wording wording);

// Writes the status line where the cursor stands; every status but ok is a
// problem line and is recorded in the run.
void write_status_line(RunResults& run, Console& console, StageStatus status, Wording wording);

}  // namespace brovik
