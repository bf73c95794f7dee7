// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252, the character set of every text the program writes, and
// UTF-8, which terminals, pipes and the data files speak: the one table of
// the bytes 0x80-0x9F and the one UTF-8 decoder, for the console, the
// inspector and the tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brovik {

// The code point of a Windows-1252 byte; nullopt for the five bytes the
// character set leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D).
std::optional<char32_t> cp1252_code_point(std::uint8_t byte);
// The Windows-1252 byte of a code point; nullopt when the character set has
// none for it.
std::optional<std::uint8_t> cp1252_byte(char32_t cp);

// Windows-1252 byte as UTF-8 (the five unassigned bytes show as "?").
std::string cp1252_to_utf8(std::uint8_t byte);
// The same, appended to out.
void append_cp1252_as_utf8(std::string& out, std::uint8_t byte);

// What next_code_point() gives for a broken sequence: U+FFFD.
inline constexpr char32_t kBrokenSequence = 0xFFFD;
// Decodes one UTF-8 sequence at text[i] and moves i past it. A broken
// sequence (a stray or missing continuation byte, an overlong form, a
// surrogate, a code point beyond U+10FFFF) gives kBrokenSequence and moves i
// by one byte.
char32_t next_code_point(std::string_view text, std::size_t& i);

// Whether a code point is one that changes how the text around it shows
// without being seen itself: the format characters (Unicode's general
// category Cf: the zero-width and the bidirectional controls, the byte
// order mark, the tags ...; not the soft hyphen, which Windows-1252 has)
// and the line and paragraph separators.
bool is_format_control(char32_t cp);

}  // namespace brovik
