// SPDX-License-Identifier: GPL-3.0-or-later
// The token of one `brovik edit` run: 128 random bits from the kernel, as
// 32 lower-case hexadecimal digits. Every request to the server carries it.
#pragma once

#include <optional>
#include <string>

namespace brovik::editor {

// nullopt when the kernel gives no random bytes.
std::optional<std::string> new_token();

}  // namespace brovik::editor
