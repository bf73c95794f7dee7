#include "console/console.h"

#include <string>

namespace brovik {

namespace {
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kDelete = 0x7F;
}  // namespace

void Console::put(std::uint8_t byte) {
  if (byte >= 0x20 && byte != kDelete) {
    if (column_ >= kConsoleColumns) {
      emit("\n");
      column_ = 0;
    }
    const char c = static_cast<char>(byte);
    emit(std::string_view(&c, 1));
    ++column_;
  } else if (byte == kBackspace) {
    if (column_ > 0) {
      emit("\x08 \x08");
      --column_;
    }
  } else if (byte == kBell) {
    emit("\x07");
  }
  // Every other control byte is dropped.
}

void Console::text(std::string_view cp1252) {
  for (const char c : cp1252) put(static_cast<std::uint8_t>(c));
}

void Console::number(std::int64_t value) { text(std::to_string(value)); }

void Console::line_end() {
  emit("\n");
  column_ = 0;
}

void Console::clear() {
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
