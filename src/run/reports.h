// SPDX-License-Identifier: GPL-3.0-or-later
// The lines that the chains' reports share: the counts of the tally, the two
// check sums and the line naming the written file. Each chain's report is in
// its conversion's folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "io/stage.h"
#include "run/run_state.h"

namespace brovik {

// Low 16 bits of a value as four upper-case hexadecimal digits.
std::string hex4(std::uint32_t value);

// A label and a 16-bit count, shown as a signed decimal; no line end.
void count_text(Console& console, std::string_view label, const Count16& count);
// The labels T, S, TV and R with their counts; no line end.
void transponder_count_text(Console& console, const RunResults& run);
void service_count_text(Console& console, const RunResults& run);
void tv_list_count_text(Console& console, const RunResults& run);
void radio_list_count_text(Console& console, const RunResults& run);
// T, S, TV and R, one line each.
void four_count_lines(Console& console, const RunResults& run);
// The WordCheck and the ByteCheck, one line each.
void check_lines(Console& console, const RunResults& run);

// Whether the stage that writes a chain's target file ran in this chain and
// returned ok.
enum class TargetFile : std::uint8_t { not_written, written };

// The target file after the stage that writes it returned `status`.
constexpr TargetFile target_file_after(StageStatus status) {
  return status == StageStatus::ok ? TargetFile::written : TargetFile::not_written;
}

// The line naming a target file: `text` when the file was written, else
// "   *** " + file + " nicht geschrieben ***".
void write_target_line(Console& console, std::string_view text, std::string_view file, TargetFile target);
// The result line of the chain's target: as write_target_line writes it; a
// target that does not work yet gets its line with kNotWorkingYet, whatever
// became of its file; nothing when the target has no result line.
void write_result_line(Console& console, const ChainTarget& chain_target, TargetFile target);

}  // namespace brovik
