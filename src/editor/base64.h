// SPDX-License-Identifier: GPL-3.0-or-later
// Base64 (RFC 4648, with padding) as the page sends a reference file's
// bytes inside its JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace brovik::editor {

// The bytes, or nullopt when the text is not base64 (a wrong character,
// a length that is not a multiple of 4, padding elsewhere than at the end,
// or bits left over in the last group).
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace brovik::editor
