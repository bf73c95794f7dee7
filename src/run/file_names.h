// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed file names in the working directory.
#pragma once

#include "formats/recognition.h"  // kTemplateKinds
#include "io/work_files.h"          // kTmpBin, kBinTmp

namespace brovik {

inline constexpr const char* kDefaultBin = "Default.bin";    // OTV satellite-table template
inline constexpr const char* kDefault7Bin = "Default7.bin";  // v7.1 settings-block template
// The names the inspector knows the templates by. (Names, not pointers: a
// sanitized build cannot compare these in a constant expression.)
static_assert(kTemplateKinds[0].name == kDefaultBin && kTemplateKinds[0].use == TemplateUse::otv_satellite_table);
static_assert(kTemplateKinds[1].name == kDefault7Bin && kTemplateKinds[1].use == TemplateUse::v71_settings_block);

}  // namespace brovik
