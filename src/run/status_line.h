// The status line written after every stage.
#pragma once

#include "console/console.h"
#include "io/stage.h"

namespace brovik {

// The temp wording is used after the three v7.1 check stages only.
enum class Wording { file, temp };

void write_status_line(Console& console, StageStatus status, Wording wording);

}  // namespace brovik
