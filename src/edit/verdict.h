// SPDX-License-Identifier: GPL-3.0-or-later
// What `brovik check` says of a file, as lines for the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inspect/check_file.h"

namespace brovik::edit {

// The block `brovik check` writes for the file (its name first, then the
// lines that start with two blanks), each line UTF-8, without line ends.
std::vector<std::string> verdict_lines(const inspect::FileCheck& check, std::string_view name);

// "in Ordnung", or "fehlerhaft (WordCheck, ByteCheck)" (Windows-1252).
std::string verdict_word(const inspect::FileCheck& check);

}  // namespace brovik::edit
