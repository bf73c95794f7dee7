// The lines that the chains' reports share: the counts of the tally, the two
// check sums and the line naming the written file. Each chain's report is in
// its conversion's folder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "run/run_state.h"

namespace brovik {

// Low 16 bits of a value as four upper-case hexadecimal digits.
std::string hex4(std::uint32_t value);

// A label and a 16-bit count, shown as a signed decimal; no line end.
void count_text(Console& console, std::string_view label, const Count16& count);
// The labels T, S, TV and R with their counts; no line end.
void transponder_count_text(Console& console, const RunState& run);
void service_count_text(Console& console, const RunState& run);
void tv_list_count_text(Console& console, const RunState& run);
void radio_list_count_text(Console& console, const RunState& run);
// T, S, TV and R, one line each.
void four_count_lines(Console& console, const RunState& run);
// The WordCheck and the ByteCheck, one line each.
void check_lines(Console& console, const RunState& run);

// The line a report shows for a row of the target menu.
struct ResultLine {
  std::uint8_t menu_number;
  std::string_view text;
};
// Writes the line of the row; nothing when the table has no line for it.
void write_result_line(Console& console, std::span<const ResultLine> lines, std::uint8_t menu_number);

}  // namespace brovik
