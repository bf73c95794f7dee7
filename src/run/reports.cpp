// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/reports.h"

namespace brovik {

std::string hex4(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s(4, '0');
  // Fills from the right, taking the lowest four bits each time; higher bits drop out, so 0x12AB3
  // gives "2AB3" and 0x5 gives "0005".
  for (int i = 3; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return s;
}

void count_text(Console& c, std::string_view label, const Count16& count) {
  c.text(label);
  c.number(count.value());
}

void transponder_count_text(Console& c, const RunResults& r) {
  count_text(c, "   Transponder:  ", r.tally.transponder_count);
}
void service_count_text(Console& c, const RunResults& r) { count_text(c, "   Service:      ", r.tally.service_count); }
void tv_list_count_text(Console& c, const RunResults& r) { count_text(c, "   TV-Liste:     ", r.tally.tv_list_count); }
void radio_list_count_text(Console& c, const RunResults& r) {
  count_text(c, "   Radio-Liste:  ", r.tally.radio_list_count);
}

// The count helpers leave their line open, so each one needs its own line_end here.
void four_count_lines(Console& c, const RunResults& r) {
  transponder_count_text(c, r);
  c.line_end();
  service_count_text(c, r);
  c.line_end();
  tv_list_count_text(c, r);
  c.line_end();
  radio_list_count_text(c, r);
  c.line_end();
}

void check_lines(Console& c, const RunResults& r) {
  c.text("   WordCheck:    0x");
  c.line(hex4(r.word_sum));
  c.text("   ByteCheck:    0x");
  // Without a ByteCheck stage, byte_sum is still the unreduced 32-bit sum; hex4 cuts it to the
  // same low 16 bits that stage would have stored.
  c.line(hex4(r.byte_sum));
}

void write_target_line(Console& c, std::string_view text, std::string_view file, TargetFile target) {
  if (target == TargetFile::written) {
    c.line(text);
    return;
  }
  c.text("   *** ");
  c.text(file);
  c.line(" nicht geschrieben ***");
}

void write_result_line(Console& c, const ChainTarget& chain_target, TargetFile target) {
  // This comes first, so a target without a result line gets no "nicht geschrieben" line either,
  // even when its file was not written.
  if (chain_target.result_line.empty()) return;
  // Tested before the file's fate: a target that does not work yet must not be announced like a
  // finished one, even when its file was written.
  if (!chain_target.works) {
    c.text(chain_target.result_line);
    c.line(kNotWorkingYet);
    return;
  }
  write_target_line(c, chain_target.result_line, chain_target.file, target);
}

}  // namespace brovik
