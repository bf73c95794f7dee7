// SPDX-License-Identifier: GPL-3.0-or-later
// The readable satellite table behind "Default.bin" and the 1,312 bytes
// made from it: 27 records of 48 bytes (byte 0 the record number, bytes
// 1-21 the name in Windows-1252 padded with zero bytes, the rest zero),
// then 16 zero bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/otv_layout.h"

namespace brovik::default_bin {

// The file is the satellite table of an OTV image.
inline constexpr std::size_t kRecords = otv::kSatelliteRecords;       // 27
inline constexpr std::size_t kRecordSize = otv::kSatelliteRecordSize; // 48
inline constexpr std::size_t kNameField = otv::kSatelliteNameField;   // byte 1
inline constexpr std::size_t kNameSize = otv::kSatelliteNameSize;     // 21
inline constexpr std::size_t kFileSize = otv::kSatelliteTableSize;    // 1,312

// One UTF-8 text as Windows-1252; false when a character has no
// Windows-1252 byte or the UTF-8 is malformed.
bool utf8_to_cp1252(const std::string& utf8, std::string& cp1252);

// Parses the table: "#" starts a comment line, blank lines are skipped,
// every other line is "number | name | position". The numbers must run
// 1 to 27 in order and each name must fit 21 bytes. On failure `error`
// names the line and the fault.
bool parse_table(const std::string& text, std::vector<std::string>& names, std::string& error);

// The 1,312 bytes of "Default.bin" for 27 names (Windows-1252).
std::vector<std::uint8_t> make_default_bin(const std::vector<std::string>& names);

}  // namespace brovik::default_bin
