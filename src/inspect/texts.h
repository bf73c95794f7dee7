// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the command line: numbers in hexadecimal, names from settings
// files made safe to show, file names in the console's character set and
// CSV fields. Every text here is Windows-1252, as the console takes it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brovik::inspect {

// "0x1A2B" and "0x0C": upper-case digits, zero-padded.
std::string hex4(std::uint16_t value);
std::string hex2(std::uint8_t value);
std::string hex8(std::uint32_t value);
// A number in decimal.
std::string decimal(std::uint64_t value);
std::string decimal_signed(std::int64_t value);

// A name from a settings file: its trailing zero bytes (the padding of the
// field) left out, every other control byte (0x00-0x1F, 0x7F) shown as "?".
std::string shown_name(std::span<const std::uint8_t> raw);

// A file name as the user typed it (in the file system's bytes), as
// Windows-1252 text for the console's error channel (standard output takes
// it as a path, Console::path): the console's file_name_as_text().
std::string shown_file_name(std::string_view raw, bool utf8_console);

// One CSV field (RFC 4180): in double quotes, with its quotes doubled, when
// it holds a comma, a double quote, a line end or a leading or trailing blank.
std::string csv_field(std::string_view text);

// `text` padded with blanks to `width` characters (one byte, one character).
std::string left(std::string_view text, std::size_t width);
std::string right(std::string_view text, std::size_t width);

}  // namespace brovik::inspect
