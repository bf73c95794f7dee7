// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one stage on an image held by the test: writes the input into a
// fresh folder, calls the stage with a recording console and reads back
// what it wrote.
#pragma once

#include <string>

#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "io/stage.h"
#include "run/chain.h"
#include "run/run_state.h"
#include "support/temp_dir.h"

namespace brovik::test {

struct StageResult {
  StageStatus status = StageStatus::ok;
  bool output_exists = false;
  imagekit::Bytes output;
  std::string console;  // what the console showed, a clear as "\x0c"
};

inline StageResult run_on(const Stage& stage, const imagekit::Bytes& input, RunState& run) {
  TempDir dir;
  const std::string in = dir.file("in.bin");
  const std::string out = dir.file("out.bin");
  imagekit::write_file(in, input);
  RecordingConsole console;
  StageResult r;
  r.status = call_stage(run, console, stage, in, out);
  r.output_exists = file_exists(out);
  r.output = imagekit::read_file(out);
  r.console = console.output();
  return r;
}

inline imagekit::Bytes slice(const imagekit::Bytes& b, std::size_t offset, std::size_t n) {
  if (offset >= b.size()) return {};
  const std::size_t end = std::min(b.size(), offset + n);
  return imagekit::Bytes(b.begin() + static_cast<std::ptrdiff_t>(offset), b.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace brovik::test
