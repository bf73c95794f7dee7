// SPDX-License-Identifier: GPL-3.0-or-later
#include "samples/sample_folder.h"

#include <cstdio>

#include "samples/sample_images.h"

namespace brovik::test {

imagekit::Bytes default_bin_for_tests() { return imagekit::read_file(BROVIK_SHIPPED_DEFAULT_BIN); }

// Failures are kept in error_ instead of being thrown, and the first one ends the setup. Callers
// must check error() before using the table or files, which may be missing or incomplete.
SampleFolder::SampleFolder() {
  const samples::ParseResult parsed = samples::load_channel_table(BROVIK_CHANNEL_TABLE);
  if (!parsed.error.empty()) {
    error_ = parsed.error;
    return;
  }
  table_ = parsed.table;
  default_bin_ = default_bin_for_tests();
  // Checked before any write, since the OTV sample is built from these bytes too.
  if (default_bin_.empty()) {
    error_ = std::string("cannot read the built Default.bin ") + BROVIK_SHIPPED_DEFAULT_BIN;
    return;
  }
  // The && chain stops at the first failed write, so later files are then not created.
  const bool ok = imagekit::write_file(file("Default.bin"), default_bin_) &&
                  imagekit::write_file(file("Default7.bin"), samples::default7_stand_in()) &&
                  imagekit::write_file(file(samples::kSampleOtvName), samples::otv_sample(table_, default_bin_).bytes()) &&
                  imagekit::write_file(file(samples::kSamplePidName), samples::pid_sample(table_).bytes()) &&
                  imagekit::write_file(file(samples::kSampleDboxName), samples::dbox_sample(table_).bytes());
  if (!ok) error_ = "cannot write the sample files into " + path();
}

long first_difference(const imagekit::Bytes& a, const imagekit::Bytes& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  // With an equal common part the shorter length is the answer: sizes 3 and 5 give 3.
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

std::string hex4(unsigned value) {
  char buf[8];
  // The mask drops higher bits, so 0x12345 prints as "2345".
  std::snprintf(buf, sizeof buf, "%04X", value & 0xFFFFu);
  return buf;
}

}  // namespace brovik::test
