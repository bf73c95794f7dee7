// SPDX-License-Identifier: GPL-3.0-or-later
// Runs `brovik check` and `brovik list` through the built binary in a fresh
// folder, on images built by the image builders, and reads the lines of a
// check block. Texts are Windows-1252 (the runner sets LC_ALL=C).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imagekit/image_file.h"
#include "imagekit/otv_image.h"
#include "support/run_brovik.h"
#include "support/temp_dir.h"

namespace brovik::test {

using imagekit::Bytes;

class InspectFolder {
 public:
  // Writes a file into the folder; returns its name.
  std::string put(const std::string& name, const Bytes& bytes);
  RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const;
  RunResult check(const std::string& name) const { return run({"check", name}); }
  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
};

// The text after the label of a check block line ("  WordCheck:   0x1234 ok"
// gives "0x1234 ok"); the first such line; "" when there is none.
std::string field(const std::string& out, const std::string& label);
// The field and its continuation lines, joined by a blank.
std::string full_field(const std::string& out, const std::string& label);

// "0x1A2B".
std::string hex(unsigned value);

// Fixtures: a finished standard-layout OTV image with a few services and
// transponders, and the other formats made from it.
imagekit::OtvImage small_otv();
Bytes small_pid();
Bytes small_v71();
Bytes small_dbox_list();
// The export of a dbox list: the export's header and OTV service records
// with the given types.
Bytes dbox_export(const std::vector<std::uint8_t>& types);

// Whether any byte of the text is a control byte other than the line end.
bool has_control_bytes(const std::string& text);

}  // namespace brovik::test
