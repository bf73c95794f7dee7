// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik check`: what a file is, for which box, whether it is whole and its
// checks are right, what it counts and what the conversions would make of
// it. The file is read once, front to back, and never written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "inspect/recognise.h"
#include "inspect/regular_file.h"

namespace brovik::inspect {

enum class CheckVerdict : std::uint8_t {
  none,          // the format has no such check
  ok,            // stored and computed agree
  wrong,         // they differ
  unverifiable,  // the conversion summed content the finished file no longer holds
  missing,       // the file ends before the stored check
  incomplete,    // the file ends before the end of the check's range
};

struct CheckResult {
  CheckVerdict verdict = CheckVerdict::none;
  std::uint16_t stored = 0;
  // wrong: the value the check stage would store; unverifiable: the sum
  // with the content the file no longer holds taken as zero.
  std::uint16_t computed = 0;
};

struct SizeResult {
  bool ok = false;
  std::string text;   // "115420 Bytes, wie das Format"
  std::string brief;  // "115420 Bytes" or "115000 Bytes (420 zu wenig)"
};

struct FileCheck {
  OpenError open_error = OpenError::none;
  bool read_failed = false;
  std::uint64_t size = 0;
  Recognition what;
  std::string format;   // "OTV-bin, Standard-Layout"
  std::string box;      // the box family
  std::string targets;  // OTV: the rows of the target menu whose files these are
  std::vector<std::string> header_faults;
  SizeResult size_result;
  CheckResult word;
  CheckResult byte;
  std::vector<std::pair<std::string, std::uint32_t>> counts;
  std::string counts_note;  // when the count block is not in the file
  std::vector<std::string> table_notes;
  std::vector<std::string> readers;
  bool template_zeros = false;  // a template whole and only zeros where a conversion copies it

  // Opened and read to the end of what was wanted.
  bool readable() const { return open_error == OpenError::none && !read_failed; }
  // Recognised, of the right size, its header and checks right (a check
  // that cannot be recomputed does not count against it).
  bool fine() const { return readable() && faults().empty(); }
  // The parts that are not right: "Format", "Kopf", "Gr\xF6\xDF" "e", "WordCheck", "ByteCheck".
  std::vector<std::string> faults() const;
};

FileCheck check_file(const std::string& name);

// The block of one file: its name as given (a path as the file system
// holds it), then lines that start with two blanks.
void write_check_block(Console& out, const FileCheck& check, std::string_view name);
// The one line of --kurz.
void write_check_line(Console& out, const FileCheck& check, std::string_view name);
// Why a file was not read ("gibt es nicht", "Lesefehler").
std::string unreadable_text(const FileCheck& check);

}  // namespace brovik::inspect
