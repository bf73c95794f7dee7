// SPDX-License-Identifier: GPL-3.0-or-later
// The one target of the v7.1 chain: the file it writes and the line its
// report shows.
#pragma once

#include <string_view>

namespace brovik {

inline constexpr const char* kMax71File = "MAX_71.bin";
inline constexpr std::string_view kMax71ResultLine = "   -> Max_71.bin <-";

}  // namespace brovik
