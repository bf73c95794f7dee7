// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/token.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace brovik::editor {

// Fills 16 bytes from getrandom and writes each as two digits, high half first, so 0x0A becomes
// "0a". The loop resumes after an interrupting signal or a short read; any other failure gives
// nullopt, not a shorter token.
std::optional<std::string> new_token() {
  std::array<std::uint8_t, 16> bits{};
  std::size_t got = 0;
  while (got < bits.size()) {
    const ssize_t n = getrandom(bits.data() + got, bits.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (const std::uint8_t b : bits) {
    token.push_back(kDigits[b >> 4]);
    token.push_back(kDigits[b & 0x0F]);
  }
  return token;
}

}  // namespace brovik::editor
