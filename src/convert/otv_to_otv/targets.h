// SPDX-License-Identifier: GPL-3.0-or-later
// The targets of the re-targeting and FakeONID chains, by row of the target
// menu: the line each report shows when the row's file was written (in its
// place "nicht geschrieben" with the file's name). The Conax / SX rows, which
// do not work yet, show their line whatever became of the file. The file
// each reader writes for a row, and the bytes of its image, are in
// formats/otv_targets.h; target code 60 typed in place of a row writes no
// file and shows no line.
#pragma once

#include <array>

#include "run/reports.h"

namespace brovik {

// The re-targeting report names "Matrix70w.bin" as Matrix70.
inline constexpr std::array<ResultLine, 12> kRetargetResultLines = {{
    {2, "   -> Matrix65.bin <-"},
    {3, "   -> McZap.bin <-"},
    {4, "   -> Matrix69.bin <-"},
    {5, "   -> JSTV.bin <-"},
    {6, "   -> Conax.bin <- funktioniert noch nicht!!!", Shown::always},
    {7, "   -> Action.bin <-"},
    {8, "   -> Matrix70.bin <-"},
    {9, "   -> Action.bin <-"},
    {10, "   -> JSTV.bin <-"},
    {11, "   -> GSX_2MB.bin <- funktioniert noch nicht!!!", Shown::always},
    {12, "   -> GSX_4MB.bin <- funktioniert noch nicht!!!", Shown::always},
    {13, "   -> Matrix35.bin <-"},
}};

// The FakeONID chain has no Conax / SX targets.
inline constexpr std::array<ResultLine, 9> kFakeOnidResultLines = {{
    {2, "   -> Matrix65.bin <-"},
    {3, "   -> McZap.bin <-"},
    {4, "   -> Matrix69.bin <-"},
    {5, "   -> JSTV.bin <-"},
    {7, "   -> Action.bin <-"},
    {8, "   -> Matrix69.bin <-"},
    {9, "   -> Action.bin <-"},
    {10, "   -> JSTV.bin <-"},
    {13, "   -> Matrix35.bin <-"},
}};

}  // namespace brovik
