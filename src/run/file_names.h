// Fixed file names in the working directory.
#pragma once

namespace brovik {

inline constexpr const char* kTmpBin = "tmp.bin";  // temporary image, first of the pair
inline constexpr const char* kBinTmp = "bin.tmp";  // temporary image, second of the pair
inline constexpr const char* kDefaultBin = "Default.bin";    // OTV satellite-table template
inline constexpr const char* kDefault7Bin = "Default7.bin";  // v7.1 settings-block template

}  // namespace brovik
