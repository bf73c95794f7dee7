// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace brovik {

namespace {
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kDelete = 0x7F;

bool shown(std::uint8_t b) { return b >= 0x20 && b != kDelete; }

// Eight bytes at a time, as one number whose lowest byte is the first.
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = kOnes * 0x80;
std::uint64_t load8(const char* bytes) {
  std::uint64_t x;
  std::memcpy(&x, bytes, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

// The number of shown characters at the start of bytes[0..n), eight bytes
// at a time. A byte below 0x20 sets the high bit of its place in
// (x - 0x20...) & ~x, a 0x7F does so in (y - 0x01...) & ~y with
// y = x ^ 0x7F...; no place below the first such byte is set (a place
// above it may be, by a borrow), so the lowest set bit marks it.
std::uint64_t control_places(std::uint64_t x) {
  const std::uint64_t y = x ^ (kOnes * kDelete);
  return (((x - kOnes * 0x20) & ~x) | ((y - kOnes) & ~y)) & kHighBits;
}
std::size_t shown_run(const char* bytes, std::size_t n) {
  if (n < 8) {
    std::size_t i = 0;
    while (i < n && shown(static_cast<std::uint8_t>(bytes[i]))) ++i;
    return i;
  }
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t control = control_places(load8(bytes + i));
    if (control != 0) return i + static_cast<std::size_t>(std::countr_zero(control)) / 8;
  }
  if (i == n) return n;
  // The last bytes as the last eight, less the places already found shown
  // (a shown byte lends nothing to the byte above it, so the rest are
  // marked as if they were alone).
  const std::uint64_t control = control_places(load8(bytes + n - 8)) >> (8 * (8 - (n - i)));
  if (control != 0) return i + static_cast<std::size_t>(std::countr_zero(control)) / 8;
  return n;
}

// The number of zero bytes at the start of bytes[0..n) (the padding of a
// name), eight at a time.
std::size_t zero_run(const char* bytes, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t x = load8(bytes + i);
    if (x != 0) return i + static_cast<std::size_t>(std::countr_zero(x)) / 8;
  }
  while (i < n && bytes[i] == 0) ++i;
  return i;
}
}  // namespace

void Console::put(std::uint8_t byte) {
  if (quiet()) return;
  if (byte >= 0x20 && byte != kDelete) {
    if (wrap_ && column_ >= kConsoleColumns) {
      pend("\n");
      column_ = 0;
    }
    const char c = static_cast<char>(byte);
    pend(std::string_view(&c, 1));
    ++column_;
  } else if (byte == kBackspace) {
    if (column_ > 0) {
      pend("\x08 \x08");
      --column_;
    }
  } else if (byte == kBell) {
    pend("\x07");
  }
  // Every other control byte is dropped.
}

void Console::text(std::string_view cp1252) {
  if (quiet()) return;
  std::size_t i = 0;
  while (i < cp1252.size()) {
    // A run of shown characters that fits on the line goes out in one
    // piece; everything else (a wrap, control bytes) through put().
    const std::size_t room = !wrap_                     ? cp1252.size()
                             : column_ < kConsoleColumns ? static_cast<std::size_t>(kConsoleColumns - column_)
                                                         : 0;
    const std::size_t j = i + shown_run(cp1252.data() + i, std::min(room, cp1252.size() - i));
    if (j > i) {
      pend(cp1252.substr(i, j - i));
      column_ += static_cast<int>(j - i);
      i = j;
    } else {
      const auto b = static_cast<std::uint8_t>(cp1252[i]);
      if (b >= 0x20 && b != kDelete) {
        put(b);  // a wrap
        ++i;
      } else if (b == kBackspace || b == kBell) {
        put(b);
        ++i;
      } else {
        // A run of dropped control bytes (mostly the zero padding of a name).
        i += zero_run(cp1252.data() + i, cp1252.size() - i);
        while (i < cp1252.size()) {
          const auto d = static_cast<std::uint8_t>(cp1252[i]);
          if ((d >= 0x20 && d != kDelete) || d == kBackspace || d == kBell) break;
          ++i;
        }
      }
    }
  }
}

void Console::path(std::string_view bytes) {
  if (quiet()) return;
  drain();
  std::string shown;
  std::string character;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x20 || b == kDelete) {
      ++i;
      continue;
    }
    character.clear();
    path_character(bytes, i, character);
    if (wrap_ && column_ >= kConsoleColumns) {
      emit_path(shown);
      shown.clear();
      pend("\n");
      drain();
      column_ = 0;
    }
    shown += character;
    ++column_;
  }
  emit_path(shown);
}

void Console::number(std::int64_t value) { text(std::to_string(value)); }

void Console::line_end() {
  if (quiet()) return;
  pend('\n');
  column_ = 0;
}

void Console::clear() {
  if (quiet()) return;
  if (!clearing_) {
    if (column_ > 0) line_end();
    return;
  }
  drain();
  emit_clear();
  column_ = 0;
}

std::optional<std::string> Console::read_line() {
  flush();
  std::optional<std::string> line = raw_read_line();
  if (!line) return std::nullopt;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  if (line->size() > kConsoleLineLimit) line->resize(kConsoleLineLimit);
  // The typed line ended with Enter: the cursor is at the start of a line.
  column_ = 0;
  return line;
}

MenuNumber Console::read_number() {
  for (;;) {
    const std::optional<std::string> line = read_line();
    if (!line) return {};
    std::int32_t value = 0;
    switch (parse_menu_number(*line, value)) {
      case MenuWord::blank:
        continue;  // an empty answer: wait for the next line
      case MenuWord::number:
        return {true, value};
      case MenuWord::not_number:
        return {};
    }
  }
}

}  // namespace brovik
