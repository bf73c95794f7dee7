// SPDX-License-Identifier: GPL-3.0-or-later
#include "doubles/recording_console.h"

namespace brovik {

// Replays the scripted input line by line; typed_pos_ marks the first unread character, and at the
// end of the script a read yields nullopt.
RecordingConsole::RecordingConsole(std::string typed) : typed_(std::move(typed)) {}

std::optional<std::string> RecordingConsole::raw_read_line() {
  if (typed_pos_ >= typed_.size()) return std::nullopt;
  const std::size_t nl = typed_.find('\n', typed_pos_);
  std::string line;
  // A last line needs no "\n": "a\nb" gives "a", then "b".
  if (nl == std::string::npos) {
    line = typed_.substr(typed_pos_);
    typed_pos_ = typed_.size();
  } else {
    line = typed_.substr(typed_pos_, nl - typed_pos_);
    typed_pos_ = nl + 1;
  }
  return line;
}

}  // namespace brovik
