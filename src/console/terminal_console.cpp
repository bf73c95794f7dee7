// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal_console.h"

#include "console/cp1252.h"

#include <langinfo.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <clocale>
#include <cstring>

namespace brovik {

namespace {

constexpr std::size_t kOutputBuffer = 64 * 1024;

bool names_utf8(std::string_view charset) {
  std::string lower;
  for (const char c : charset) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  return lower == "utf-8" || lower == "utf8";
}

// The character set named by the locale variables, for when the locale they
// name is not installed: the part of the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty, after its "." and before an "@".
bool environment_names_utf8() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value == nullptr || *value == '\0') continue;
    const std::string_view name(value);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view rest = name.substr(dot + 1);
    return names_utf8(rest.substr(0, rest.find('@')));
  }
  return false;
}

// The Windows-1252 byte of a code point; '?' when it has none or is a
// control character.
char cp1252_of(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F || is_format_control(cp)) return '?';
  return static_cast<char>(cp1252_byte(cp).value_or('?'));
}

}  // namespace

void append_shown_path_character(std::string_view bytes, std::size_t& i, bool utf8_output, std::string& shown) {
  if (!utf8_output) {
    const char c = bytes[i++];
    const auto b = static_cast<std::uint8_t>(c);
    shown.push_back(b >= 0x80 && b < 0xA0 ? '?' : c);
    return;
  }
  const std::size_t start = i;
  const char32_t cp = next_code_point(bytes, i);
  if (cp == kBrokenSequence || (cp >= 0x80 && cp < 0xA0) || is_format_control(cp))
    shown.push_back('?');
  else shown.append(bytes.substr(start, i - start));
}

std::string shown_path_bytes(std::string_view bytes, bool utf8_output) {
  std::string shown;
  shown.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) append_shown_path_character(bytes, i, utf8_output, shown);
  return shown;
}

std::string file_name_as_text(std::string_view raw, bool utf8_console) {
  std::string s;
  s.reserve(raw.size());
  if (!utf8_console) {
    for (const char c : raw) {
      const auto b = static_cast<std::uint8_t>(c);
      s.push_back(b < 0x20 || b == 0x7F ? '?' : c);
    }
    return s;
  }
  for (std::size_t i = 0; i < raw.size();) s.push_back(cp1252_of(next_code_point(raw, i)));
  return s;
}

TerminalConsole::TerminalConsole(int in_fd, int out_fd, int err_fd)
    : in_fd_(in_fd), out_fd_(out_fd), err_fd_(err_fd) {
  if (std::setlocale(LC_ALL, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset != nullptr && names_utf8(codeset);
  } else {
    utf8_ = environment_names_utf8();
  }
  terminal_ = isatty(out_fd_) == 1;
  out_.reserve(kOutputBuffer);
}

TerminalConsole::~TerminalConsole() { flush(); }

// After an interrupt (the console is quiet then) nothing may wait: a write
// the signal interrupted is not tried again, and only what the channel
// takes without waiting is written (poll with no timeout, then a piece of
// at most PIPE_BUF bytes, which a pipe with room takes whole); the rest is
// dropped. The descriptor's flags, shared with the shell, stay as they are.
bool TerminalConsole::write_channel(int fd, const char* data, std::size_t size) const {
  while (size > 0) {
    std::size_t piece = size;
    if (quiet()) {
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0) return false;
      piece = std::min<std::size_t>(size, PIPE_BUF);
    }
    const ssize_t w = ::write(fd, data, piece);
    if (w < 0) {
      if (errno == EINTR && !quiet()) continue;
      return false;
    }
    data += w;
    size -= static_cast<std::size_t>(w);
  }
  return true;
}

void TerminalConsole::emit(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Plain ASCII goes out as it is, a run at a time (found eight bytes at
    // a time while none of them has its high bit set).
    std::size_t j = i;
    for (std::uint64_t x; j + 8 <= bytes.size(); j += 8) {
      std::memcpy(&x, bytes.data() + j, 8);
      if (x & 0x8080808080808080) break;
    }
    while (j < bytes.size() && static_cast<std::uint8_t>(bytes[j]) < 0x80) ++j;
    out_.append(bytes.substr(i, j - i));
    if (j == bytes.size()) break;
    const char c = bytes[j];
    const auto b = static_cast<std::uint8_t>(c);
    if (utf8_) {
      append_cp1252_as_utf8(out_, b);
    } else if (b < 0xA0) {
      // C1 control codes for an 8-bit terminal, also behind a pipe
      // (| cat, | less -R): 0x9B would start a control sequence.
      out_.push_back('?');
    } else {
      out_.push_back(c);
    }
    i = j + 1;
  }
  if (out_.size() >= kOutputBuffer) flush_output();
}

void TerminalConsole::emit_path(std::string_view bytes) {
  // Shown already, a character at a time (path_character): no C1 control,
  // no format control and no sequence that is not valid in the output's
  // encoding reaches it.
  out_.append(bytes);
  if (out_.size() >= kOutputBuffer) flush_output();
}

void TerminalConsole::path_character(std::string_view bytes, std::size_t& i, std::string& shown) const {
  append_shown_path_character(bytes, i, utf8_, shown);
}

void TerminalConsole::emit_clear() {
  if (terminal_) out_ += "\x1b[H\x1b[2J"; else out_.push_back('\x0c');
}

void TerminalConsole::flush_output() {
  if (out_.empty()) return;
  // Once the output cannot be written, nothing more is tried: the run goes
  // on to its end and its exit status tells the result.
  if (!output_closed_ && !write_channel(out_fd_, out_.data(), out_.size())) output_closed_ = true;
  out_.clear();
}

void TerminalConsole::error_line(std::string_view text) {
  flush();
  std::string line;
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 || b == 0x7F) continue;
    if (b >= 0x80 && utf8_) line += cp1252_to_utf8(b);
    else if (b >= 0x80 && b < 0xA0) line.push_back('?');
    else line.push_back(c);
  }
  line.push_back('\n');
  write_channel(err_fd_, line.data(), line.size());
}

// The bytes of a line are looked at once each, as they arrive: a line is
// kept up to one byte more than the console keeps (so that a carriage
// return before the line end can still be dropped), the rest is passed over.
std::optional<std::string> TerminalConsole::raw_read_line() {
  std::string line;
  bool any = false;  // a byte of this line, or its line end, has arrived
  for (;;) {
    if (in_begin_ == in_.size()) {
      if (in_eof_) return any ? std::optional<std::string>(std::move(line)) : std::nullopt;
      in_.resize(kInputChunk);
      ssize_t r;
      do r = ::read(in_fd_, in_.data(), in_.size()); while (r < 0 && errno == EINTR);
      in_.resize(r > 0 ? static_cast<std::size_t>(r) : 0);
      in_begin_ = 0;
      if (r <= 0) in_eof_ = true;
      continue;
    }
    any = true;
    const char* begin = in_.data() + in_begin_;
    const std::size_t left = in_.size() - in_begin_;
    const auto* nl = static_cast<const char*>(std::memchr(begin, '\n', left));
    const std::size_t taken = nl != nullptr ? static_cast<std::size_t>(nl - begin) : left;
    if (line.size() < kLineKept) line.append(begin, std::min(taken, kLineKept - line.size()));
    in_begin_ += taken;
    if (nl != nullptr) {
      ++in_begin_;
      return line;
    }
  }
}

}  // namespace brovik
