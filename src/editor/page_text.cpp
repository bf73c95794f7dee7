// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/page_text.h"

#include <cstdint>

#include "console/cp1252.h"

namespace brovik::editor {

// Converts byte by byte; the cast keeps bytes above 0x7F from turning negative where char is
// signed.
std::string utf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 8);
  for (const char c : cp1252) append_cp1252_as_utf8(out, static_cast<std::uint8_t>(c));
  return out;
}

}  // namespace brovik::editor
