// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder holding what the demo folder holds: "Default.bin", the
// zero-filled "Default7.bin" and the three samples written from the channel
// table.
#pragma once

#include <string>

#include "imagekit/image_file.h"
#include "samples/channel_table.h"
#include "support/temp_dir.h"

namespace brovik::test {

class SampleFolder {
 public:
  SampleFolder();

  // Empty when the folder was laid out; otherwise what went wrong.
  const std::string& error() const { return error_; }
  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  const samples::ChannelTable& table() const { return table_; }
  // The bytes of "Default.bin" in the folder.
  const imagekit::Bytes& default_bin() const { return default_bin_; }

 private:
  TempDir dir_;
  samples::ChannelTable table_;
  imagekit::Bytes default_bin_;
  std::string error_;
};

// The shipped "Default.bin" as the build made it (empty when it cannot be
// read).
imagekit::Bytes default_bin_for_tests();

// Offset of the first byte in which two images differ, or -1 when they are
// equal (a shorter image differs at its end).
long first_difference(const imagekit::Bytes& a, const imagekit::Bytes& b);

// Four upper-case hexadecimal digits.
std::string hex4(unsigned value);

}  // namespace brovik::test
