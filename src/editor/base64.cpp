// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/base64.h"

namespace brovik::editor {

namespace {

// Decodes four digits at a time into a 24-bit group, from which up to three bytes are taken from
// the top down. digit_value answers -1 for anything but a digit, '=' included, and that ends the
// decoding with nullopt.
int digit_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding is counted in the last group only; elsewhere a '=' reaches digit_value and is
    // refused.
    const std::size_t pads = last ? (text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0) : 0;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4 - pads; ++k) {
      const int v = digit_value(text[i + k]);
      if (v < 0) return std::nullopt;
      group = group << 6 | static_cast<std::uint32_t>(v);
    }
    // Moves the digits to where a full group has them: "QQ==" gives 0x410, shifted by 12 to
    // 0x410000, hence the one byte 0x41.
    group <<= 6 * pads;
    // The bits that padding leaves out must be zero.
    if ((pads == 1 && (group & 0xFF) != 0) || (pads == 2 && (group & 0xFFFF) != 0)) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (pads < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (pads < 1) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

}  // namespace brovik::editor
