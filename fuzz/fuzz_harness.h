// SPDX-License-Identifier: GPL-3.0-or-later
// What every fuzz target shares: a working folder of its own, the input
// split into selections and source bytes, and the checks that hold after
// any input.
//
// Each target process works in one temporary folder of its own, emptied
// before every input and made the working directory while the input runs; the stages open
// their fixed names relative to it. A violated check prints what it found
// and aborts, which the fuzzer reports as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "doubles/recording_console.h"
#include "formats/target_table.h"
#include "run/chain.h"
#include "run/run_state.h"

namespace brovik::fuzz {

using Bytes = std::vector<std::uint8_t>;

// The name under which the source bytes are written.
inline constexpr const char* kSourceName = "q";

// While it lives, the process's own folder, emptied, is the working
// directory; the one before comes back at its end (the fuzzer reads its
// corpus by relative names).
class FreshFolder {
 public:
  FreshFolder();
  ~FreshFolder();
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;

 private:
  int previous_ = -1;
};

// Writes a file into the working folder; aborts when it cannot.
void put_file(const std::string& name, const Bytes& bytes);
Bytes file_bytes(const std::string& name);

// The names now in the working folder.
std::set<std::string> folder_names();

// Prints the message and aborts.
[[noreturn]] void fail(const std::string& message);

// Every name in the folder is either in `before` (and, for the names in
// `unchanged`, still holds the same bytes) or in `created`.
void expect_only(const std::set<std::string>& before, const std::set<std::string>& created);
void expect_unchanged(const std::string& name, const Bytes& bytes);

// The console model lets through only shown characters, line ends, the
// backspace sequence, BEL and the form feed of a clear.
void expect_clean_console(const RecordingConsole& console);

// Templates written beside the source: "Default.bin" (1,312 bytes) and
// "Default7.bin" (11,114 bytes), a fixed pattern that includes control and
// high bytes.
Bytes default_template();
Bytes default7_template();
// Writes both templates; returns the names written.
std::set<std::string> put_templates();

// How a first-stage target reads its input: byte 0 selects, the rest is the
// source file.
struct StageInput {
  std::uint8_t selector = 0;
  Bytes source;
};
StageInput split_stage_input(const std::uint8_t* data, std::size_t size);

// Bits of the selector byte.
inline constexpr std::uint8_t kNoTemplates = 0x10;  // write neither template
inline constexpr std::uint8_t kLongSource = 0x20;   // pad the source past the long-source marker

// Offset of the marker byte that only sources longer than 1,154,011 bytes have.
inline constexpr std::size_t kMarkerOffset = 1154011;
// Pads the source with zeros so that it ends with one byte at the marker
// offset, taken from the source's last byte (0x45 when it is empty).
void extend_past_marker(Bytes& source);

// Sets the selections the app would set for this source number and typed
// target number, and takes the chain's target for it, as the chain does.
void select(RunState& run, std::uint8_t source_format, std::uint8_t typed_target, Chain chain);

// Runs a chain's first stage on the input: writes the source (and, unless
// the selector says no, the templates), calls the stage with the source name
// and `output`, and checks that it ran to its end, created nothing but
// `output`, changed neither the source nor the templates and kept the
// console clean. `typed_targets` are the target numbers that select the
// chain; the selector picks one, and the chain's target is taken for it.
// The long-source bit of the selector counts only where `long_sources` is
// set (the readers that check the marker byte).
void run_first_stage(const std::uint8_t* data, std::size_t size, Stage stage, const std::string& output,
                     std::uint8_t source_format, const std::vector<std::uint8_t>& typed_targets, Chain chain,
                     bool long_sources = false);

}  // namespace brovik::fuzz
