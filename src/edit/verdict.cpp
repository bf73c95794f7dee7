// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/verdict.h"

#include <optional>

#include "console/console.h"
#include "console/cp1252_text.h"

namespace brovik::edit {

namespace {

// A console that keeps its lines as UTF-8: text from Windows-1252, paths as
// the file system's bytes.
class LinesConsole final : public Console {
 public:
  // Finished lines only; what has no line end yet waits in line_.
  std::vector<std::string> lines;

  // Goes in as a line of its own at once, ahead of any text still waiting in line_.
  void error_line(std::string_view text) override { lines.push_back(utf8_of_cp1252(text)); }

 protected:
  void emit(std::string_view bytes) override {
    while (!bytes.empty()) {
      // The text may come in pieces: "ab\ncd" finishes the waiting line with "ab" and leaves "cd"
      // for the next call.
      const std::size_t end = bytes.find('\n');
      line_ += utf8_of_cp1252(bytes.substr(0, end));
      if (end == std::string_view::npos) break;
      lines.push_back(std::move(line_));
      line_.clear();
      bytes.remove_prefix(end + 1);
    }
  }
  // Adds to the open line without looking for line ends, so a path cannot split a line.
  void emit_path(std::string_view bytes) override { line_ += utf8_of_name_bytes(bytes); }
  void emit_clear() override {}
  std::optional<std::string> raw_read_line() override { return std::nullopt; }
  void flush_output() override {}

 private:
  std::string line_;  // UTF-8
};

}  // namespace

std::vector<std::string> verdict_lines(const inspect::FileCheck& check, std::string_view name) {
  LinesConsole console;
  // Without wrapping, a long line stays one entry.
  console.set_wrap(false);
  inspect::write_check_block(console, check, name);
  console.flush();
  // `lines` is a member, so without std::move the return would copy it.
  return std::move(console.lines);
}

std::string verdict_word(const inspect::FileCheck& check) {
  const std::vector<std::string> faults = check.faults();
  if (faults.empty()) return "in Ordnung";
  std::string s = "fehlerhaft (";
  for (std::size_t i = 0; i < faults.size(); ++i) s += (i > 0 ? ", " : "") + faults[i];
  return s + ")";
}

}  // namespace brovik::edit
