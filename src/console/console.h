// SPDX-License-Identifier: GPL-3.0-or-later
// The text console: an 80-column terminal written in Windows-1252.
//
// Shown are the characters from 0x20 up (not 0x7F); a line wraps before the
// 81st character; Backspace moves back one column and blanks it; BEL is
// passed on; every other control byte is dropped, so that bytes taken from
// settings files can never drive the terminal. Line ends are written only
// through line_end().
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brovik {

inline constexpr int kConsoleColumns = 80;
inline constexpr std::size_t kConsoleLineLimit = 126;  // characters kept of a typed line

// What a formatted whole-number read found.
struct MenuNumber {
  bool ok = false;         // false: not a number, or end of input
  std::int32_t value = 0;  // the number, when ok
};

class Console {
 public:
  virtual ~Console() = default;

  // Writes Windows-1252 text through the console model.
  void text(std::string_view cp1252);
  // Writes one byte through the console model (service names, byte by byte).
  void put(std::uint8_t byte);
  // A path as the file system holds it (no conversion from Windows-1252);
  // its control bytes are dropped, its characters shown as the output
  // shows them (path_character), one column each, and it wraps as text
  // does.
  void path(std::string_view bytes);
  // A signed decimal number, no padding.
  void number(std::int64_t value);
  void line_end();
  // text, then a line end.
  void line(std::string_view cp1252) {
    text(cp1252);
    line_end();
  }
  // Blanks the whole window; the cursor goes to the top left. (Without
  // clearing: a line end when a line is begun, else nothing.)
  void clear();

  // Reads one typed line: up to its line end, a CR before it dropped, at most
  // 126 characters kept. nullopt at end of input.
  std::optional<std::string> read_line();
  // Formatted whole-number read: blanks, tabs and empty lines before the
  // number are skipped; the rest of the line is discarded.
  MenuNumber read_number();

  // One line on the error channel (standard error on a terminal).
  virtual void error_line(std::string_view text) = 0;
  // Sends buffered output on.
  void flush() {
    drain();
    flush_output();
  }

  int column() const { return column_; }

  // Whether a line wraps before its 81st character, as in the 80-column
  // window of the menus (the default). The command line's tables and CSV
  // rows are written without wrapping: a line end only where they put one.
  void set_wrap(bool wrap) { wrap_ = wrap; }
  bool wraps() const { return wrap_; }

  // Once the flag is not 0 (a signal handler sets it), nothing more is
  // shown: text, characters, paths, line ends and clears are dropped, and
  // only what the console held before is sent on by the next flush. The
  // error channel still works. A console on real channels then waits for
  // none of them: a write the signal interrupted is not tried again, and
  // what a channel does not take at once is dropped. nullptr: always shown
  // (the default).
  void go_quiet_when(const volatile std::sig_atomic_t* flag) { quiet_when_ = flag; }

  // Whether a clear blanks the window (the default). A log of a run (the
  // output of `brovik convert`) keeps every line: there a clear only ends a
  // begun line, and what a clear brings with it (the banner line) is left
  // out by its caller.
  void set_clearing(bool clearing) { clearing_ = clearing; }
  bool clears() const { return clearing_; }

 protected:
  // Bytes that passed the model: shown characters (Windows-1252), BS 20 BS,
  // BEL and 0x0A line ends.
  virtual void emit(std::string_view bytes) = 0;
  virtual void emit_clear() = 0;
  // Path bytes that passed the model (no control bytes), as
  // path_character() gave them; by default as emit() takes text.
  virtual void emit_path(std::string_view bytes) { emit(bytes); }
  // The character of a path at bytes[i] (never a control byte), as the
  // output shows it in one column: its bytes appended to `shown`, and i
  // moved past it. By default a byte is a character, shown as it is.
  virtual void path_character(std::string_view bytes, std::size_t& i, std::string& shown) const {
    shown.push_back(bytes[i++]);
  }
  // One raw line without its line end; nullopt at end of input.
  virtual std::optional<std::string> raw_read_line() = 0;
  // Sends on what emit() was given.
  virtual void flush_output() = 0;
  // What passed the model but was not yet given to emit().
  std::string_view pending_output() const { return pending_; }
  // The flag of go_quiet_when() is set.
  bool quiet() const { return quiet_when_ != nullptr && *quiet_when_ != 0; }

 private:
  // Bytes that passed the model are collected and given to emit() in
  // pieces, not one call per character.
  void pend(std::string_view bytes) {
    pending_.append(bytes);
    if (pending_.size() >= kPendingLimit) drain();
  }
  void pend(char byte) {
    pending_.push_back(byte);
    if (pending_.size() >= kPendingLimit) drain();
  }
  void drain() {
    if (pending_.empty()) return;
    emit(pending_);
    pending_.clear();
  }
  static constexpr std::size_t kPendingLimit = 4096;

  int column_ = 0;
  bool wrap_ = true;
  const volatile std::sig_atomic_t* quiet_when_ = nullptr;
  bool clearing_ = true;
  std::string pending_;
};

// Parses the first word of a menu answer. Returns blank for a line of only
// blanks and control characters, number for a signed 32-bit integer
// (optional "+" or "-", "$" for hexadecimal digits), not_number otherwise.
enum class MenuWord { blank, number, not_number };
MenuWord parse_menu_number(std::string_view line, std::int32_t& value);

}  // namespace brovik
