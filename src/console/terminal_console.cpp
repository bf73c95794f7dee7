#include "console/terminal_console.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace brovik {

namespace {

constexpr std::size_t kOutputBuffer = 64 * 1024;

// Unicode code points of the Windows-1252 bytes 0x80-0x9F; 0 for the five
// unassigned bytes.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t w = ::write(fd, data, size);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;  // the console is gone; nothing sensible is left to do
    }
    data += w;
    size -= static_cast<std::size_t>(w);
  }
}

}  // namespace

std::string cp1252_to_utf8(std::uint8_t byte) {
  std::string out;
  if (byte < 0x80) {
    out.push_back(static_cast<char>(byte));
  } else if (byte < 0xA0) {
    const char16_t cp = kHighControls[byte - 0x80];
    if (cp == 0) out.push_back('?'); else append_utf8(out, cp);
  } else {
    append_utf8(out, byte);  // 0xA0-0xFF are the Latin-1 code points
  }
  return out;
}

TerminalConsole::TerminalConsole(int in_fd, int out_fd, int err_fd)
    : in_fd_(in_fd), out_fd_(out_fd), err_fd_(err_fd) {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  terminal_ = isatty(out_fd_) == 1;
  out_.reserve(kOutputBuffer);
}

TerminalConsole::~TerminalConsole() { flush(); }

void TerminalConsole::emit(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Plain ASCII goes out as it is, a run at a time.
    std::size_t j = i;
    while (j < bytes.size() && static_cast<std::uint8_t>(bytes[j]) < 0x80) ++j;
    out_.append(bytes.substr(i, j - i));
    if (j == bytes.size()) break;
    const char c = bytes[j];
    const auto b = static_cast<std::uint8_t>(c);
    if (utf8_) {
      out_ += cp1252_to_utf8(b);
    } else if (terminal_ && b < 0xA0) {
      out_.push_back('?');  // C1 control codes on a Latin-1 terminal
    } else {
      out_.push_back(c);
    }
    i = j + 1;
  }
  if (out_.size() >= kOutputBuffer) flush_output();
}

void TerminalConsole::emit_clear() {
  if (terminal_) out_ += "\x1b[H\x1b[2J"; else out_.push_back('\x0c');
}

void TerminalConsole::flush_output() {
  if (out_.empty()) return;
  write_all(out_fd_, out_.data(), out_.size());
  out_.clear();
}

void TerminalConsole::error_line(std::string_view text) {
  flush();
  std::string line;
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20) continue;
    if (b >= 0x80 && utf8_) line += cp1252_to_utf8(b); else line.push_back(c);
  }
  line.push_back('\n');
  write_all(err_fd_, line.data(), line.size());
}

std::optional<std::string> TerminalConsole::raw_read_line() {
  for (;;) {
    const std::size_t nl = in_.find('\n', in_begin_);
    if (nl != std::string::npos) {
      std::string line = in_.substr(in_begin_, nl - in_begin_);
      in_begin_ = nl + 1;
      return line;
    }
    if (in_eof_) {
      if (in_begin_ >= in_.size()) return std::nullopt;
      std::string line = in_.substr(in_begin_);
      in_begin_ = in_.size();
      return line;
    }
    if (in_begin_ > 0) {
      in_.erase(0, in_begin_);
      in_begin_ = 0;
    }
    char buf[4096];
    const ssize_t r = ::read(in_fd_, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) in_eof_ = true; else in_.append(buf, static_cast<std::size_t>(r));
  }
}

}  // namespace brovik
