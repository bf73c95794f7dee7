// SPDX-License-Identifier: GPL-3.0-or-later
// The one target of the OTV-to-Easy chain: the file it writes and the line
// its report shows.
#pragma once

#include <string_view>

namespace brovik {

inline constexpr const char* kEasyFile = "Easy.bin";
inline constexpr std::string_view kEasyResultLine = "   -> Easy.bin <-";

}  // namespace brovik
