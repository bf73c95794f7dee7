// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 text between the settings files and the editor's page: the
// names as UTF-8 to show, UTF-8 typed on the page back into Windows-1252,
// and the folding that sorting and matching names use. The code points of
// the bytes come from the console's one table (cp1252.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brovik {

// Windows-1252 text as UTF-8; control bytes (below 0x20, 0x7F) and the
// five bytes Windows-1252 does not define show as "?".
std::string utf8_of_cp1252(std::string_view cp1252);

// UTF-8 as Windows-1252. False when a character has no Windows-1252 byte
// or the text is no valid UTF-8; `refused` then holds the first such
// character as UTF-8 (U+FFFD for a broken sequence). Control characters
// are taken as they are: the caller decides about them.
bool cp1252_of_utf8(std::string_view utf8, std::string& cp1252, std::string& refused);

// File system bytes (a file's name) as UTF-8 to show: valid UTF-8 as it
// is, every byte of a broken sequence and every control character as "?".
std::string utf8_of_name_bytes(std::string_view bytes);

// A letter in lower case (A-Z, the accented capitals, Š, Œ, Ž, Ÿ); any
// other byte as it is.
std::uint8_t cp1252_lower(std::uint8_t byte);

// The key names sort by: lower case, accents left off ("Ä" as "a", "é"
// as "e"), "ß" as "ss", "Æ" and "Œ" as "ae" and "oe", "Þ" as "th".
std::string cp1252_sort_key(std::string_view cp1252);

}  // namespace brovik
