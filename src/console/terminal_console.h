// SPDX-License-Identifier: GPL-3.0-or-later
// The console on the process's standard streams.
//
// With a UTF-8 locale the shown Windows-1252 characters are converted to
// UTF-8; otherwise they go out as they are, except the bytes 0x80-0x9F,
// which show as "?" (on an 8-bit terminal they are control codes, also when
// the output reaches it through a pipe). A locale that is named but not
// installed is taken by the character set its name gives ("de_DE.UTF-8").
// A clear is ESC [H ESC [2J on a terminal and a form feed otherwise. Output
// is buffered and flushed before every read and at the end. After an
// interrupt the console waits for no channel (Console::go_quiet_when).
#pragma once

#include <string>

#include "console/console.h"

namespace brovik {

class TerminalConsole final : public Console {
 public:
  // Reads the locale's character set (setlocale + nl_langinfo(CODESET)).
  TerminalConsole(int in_fd = 0, int out_fd = 1, int err_fd = 2);
  ~TerminalConsole() override;

  void error_line(std::string_view text) override;

  bool utf8() const { return utf8_; }
  // Writes UTF-8 whatever the locale says (CSV into a pipe or a file).
  void set_utf8(bool utf8) { utf8_ = utf8; }
  bool is_terminal() const { return terminal_; }
  // True once a write of the output failed; later output is dropped.
  bool output_closed() const { return output_closed_; }

 protected:
  void emit(std::string_view bytes) override;
  void emit_clear() override;
  void emit_path(std::string_view bytes) override;
  void path_character(std::string_view bytes, std::size_t& i, std::string& shown) const override;
  std::optional<std::string> raw_read_line() override;
  void flush_output() override;

 private:
  // Writes the bytes; false when the channel cannot take them (a closed
  // pipe, a vanished terminal) or, after an interrupt, not at once.
  bool write_channel(int fd, const char* data, std::size_t size) const;

  int in_fd_, out_fd_, err_fd_;
  bool utf8_ = false;
  bool terminal_ = false;
  bool output_closed_ = false;
  std::string out_;
  // Typed input read but not yet taken: in_[in_begin_..].
  static constexpr std::size_t kInputChunk = 4096;
  static constexpr std::size_t kLineKept = kConsoleLineLimit + 1;
  std::string in_;
  std::size_t in_begin_ = 0;
  bool in_eof_ = false;
};

// The names of the file system, as this console shows them. A name is
// shown as its bytes, in the output's encoding: with a UTF-8 output its
// valid sequences as they are, except U+0080-U+009F (the C1 controls, which
// many terminals obey: C2 9B is a CSI), the invisible format and
// bidirectional controls and the line and paragraph separators
// (is_format_control), and every byte of a broken sequence, each as "?";
// with an 8-bit output the bytes 0x80-0x9F as "?". (The control bytes
// below 0x20 and 0x7F are dropped by the console model.)
std::string shown_path_bytes(std::string_view bytes, bool utf8_output);
// One character of a name as shown_path_bytes shows it: a code point of
// UTF-8, or a byte of an 8-bit output (or of a broken sequence), appended
// to `shown`; i moves past it. It takes one column.
void append_shown_path_character(std::string_view bytes, std::size_t& i, bool utf8_output, std::string& shown);
// A name as Windows-1252 text, for lines that the console writes as text
// (the error channel, a table): with a UTF-8 console the name is decoded
// from UTF-8, characters that Windows-1252 has keep their form, others and
// broken sequences show as "?"; otherwise its bytes are taken as they are
// (the console shows 0x80-0x9F as "?" then). Control characters, and with
// a UTF-8 console the format controls (is_format_control), show as "?".
std::string file_name_as_text(std::string_view raw, bool utf8_console);

}  // namespace brovik
