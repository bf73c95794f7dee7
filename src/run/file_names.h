// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed file names in the working directory.
#pragma once

#include "io/work_files.h"  // kTmpBin, kBinTmp

namespace brovik {

inline constexpr const char* kDefaultBin = "Default.bin";    // OTV satellite-table template
inline constexpr const char* kDefault7Bin = "Default7.bin";  // v7.1 settings-block template

}  // namespace brovik
