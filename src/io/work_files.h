// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own work files in the working folder: the pair of
// temporary images that the chains pass an image through.
#pragma once

#include <string>

namespace brovik {

inline constexpr const char* kTmpBin = "tmp.bin";  // temporary image, first of the pair
inline constexpr const char* kBinTmp = "bin.tmp";  // temporary image, second of the pair

// Whether the path's last part is one of the work files' names.
inline bool is_work_file(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  return last == kTmpBin || last == kBinTmp;
}

}  // namespace brovik
