// SPDX-License-Identifier: GPL-3.0-or-later
// Encode and decode helpers for the numbers inside the settings images.
// Every multi-byte number in the images is big-endian: high byte first.
// This is the one place that knows the byte order.
#pragma once

#include <cstdint>

namespace brovik {

// Combines two bytes that stand in big-endian order (high byte first).
constexpr std::uint16_t be16(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint16_t>(high * 256u + low);
}

constexpr std::uint8_t high_byte(std::uint32_t v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
constexpr std::uint8_t low_byte(std::uint32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Byte k (0 = most significant) of a 32-bit value written big-endian.
constexpr std::uint8_t be32_byte(std::uint32_t v, int k) {
  return static_cast<std::uint8_t>((v >> (8 * (3 - k))) & 0xFF);
}

// ---- Loads and stores at a place in a record or buffer ----------------------

// The big-endian 16-bit number in at[0..1].
constexpr std::uint16_t load_be16(const std::uint8_t* at) { return be16(at[0], at[1]); }
// Stores v big-endian in at[0..1].
constexpr void store_be16(std::uint8_t* at, std::uint16_t v) {
  at[0] = high_byte(v);
  at[1] = low_byte(v);
}

// The big-endian 32-bit number in at[0..3].
constexpr std::uint32_t load_be32(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}
// Stores v big-endian in at[0..3].
constexpr void store_be32(std::uint8_t* at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = be32_byte(v, k);
}

// ---- BCD --------------------------------------------------------------------

// One BCD byte for a value 0..99: tens in the high four bits, units in the low four.
constexpr std::uint8_t bcd_byte(std::uint32_t two_digits) {
  return static_cast<std::uint8_t>(16 * (two_digits / 10) + two_digits % 10);
}

// Place values of the four bytes of an eight-digit BCD field, most
// significant first.
inline constexpr std::uint32_t kBcd8Place[4] = {1000000, 10000, 100, 1};

// Byte k (0 = most significant) of a value written as eight BCD digits in
// four bytes. Only the low eight decimal digits fit.
constexpr std::uint8_t bcd8_byte(std::uint32_t v, int k) { return bcd_byte((v / kBcd8Place[k]) % 100); }

// The value of a BCD byte, 10 * (b div 16) + (b mod 16). Bytes that are not
// valid BCD are taken by the same rule (0xFF gives 165).
constexpr std::uint32_t bcd_value(std::uint8_t b) { return b - 6u * (b / 16u); }

// The value of eight BCD digits in at[0..3], most significant first, taken
// byte by byte with bcd_value (so bytes that are not valid BCD count by the
// same rule).
constexpr std::uint32_t load_bcd8(const std::uint8_t* at) {
  return bcd_value(at[0]) * 1000000u + bcd_value(at[1]) * 10000u + bcd_value(at[2]) * 100u + bcd_value(at[3]);
}
// Stores the low eight decimal digits of v as BCD in at[0..3].
constexpr void store_bcd8(std::uint8_t* at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = bcd8_byte(v, k);
}

}  // namespace brovik
