// SPDX-License-Identifier: GPL-3.0-or-later
// A console for tests: records what the model lets through (Windows-1252,
// a clear recorded as one form feed) and answers reads from a script.
#pragma once

#include <deque>
#include <string>

#include "console/console.h"

namespace brovik {

class RecordingConsole final : public Console {
 public:
  RecordingConsole() = default;
  // Typed input, lines separated by "\n".
  explicit RecordingConsole(std::string typed);

  void error_line(std::string_view text) override { errors_ += std::string(text) + "\n"; }
  // Everything written so far.
  std::string output() const { return output_ + std::string(pending_output()); }
  const std::string& errors() const { return errors_; }
  void clear_output() {
    flush();
    output_.clear();
  }
  int flushes() const { return flushes_; }

 protected:
  void emit(std::string_view bytes) override { output_.append(bytes); }
  void emit_clear() override { output_.push_back('\x0c'); }
  std::optional<std::string> raw_read_line() override;
  void flush_output() override { ++flushes_; }

 private:
  std::string output_;
  std::string errors_;
  std::string typed_;
  std::size_t typed_pos_ = 0;
  int flushes_ = 0;
};

}  // namespace brovik
