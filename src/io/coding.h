// Encode and decode helpers for the numbers inside the settings images.
// Every multi-byte number in the images is big-endian: high byte first.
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

}  // namespace brovik
