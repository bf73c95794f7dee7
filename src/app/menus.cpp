// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menus.h"

#include <string>
#include <vector>

#include "formats/target_table.h"
#include "run/chain.h"

namespace brovik {

namespace {

// "a, b oder c".
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last item gets " oder " before it and the ones between get ", ", so {2, 7, 9} becomes
    // "2, 7 oder 9"; a single item stands alone and an empty list gives "".
    if (i > 0) text += i + 1 == items.size() ? " oder " : ", ";
    text += items[i];
  }
  return text;
}

// "Ziel 2, 7, 9 oder 13 w\xE4hlen", "Ziel 2-5, 7-10, 13 oder 14 w\xE4hlen": the
// rows of the menu the source is offered, three or more in a row as a span.
std::string targets_to_choose(std::uint8_t source) {
  std::vector<unsigned> rows;
  for (std::uint8_t n = 1; n <= kMenuRows; ++n) {
    // The result of find_target_row is dereferenced unchecked, so each number from 1 to kMenuRows
    // must have a row in the table. Rows are collected in ascending order, which the search for
    // spans below relies on.
    if (offered(*find_target_row(n), source)) rows.push_back(n);
  }
  std::vector<std::string> items;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    // j is the index of the last number in the unbroken sequence that starts at i. Fewer than
    // three numbers are not worth a span, so j falls back to i and the next pass takes the second
    // of a pair: 2, 3, 4, 5, 13, 14 gives "2-5", "13", "14".
    if (j - i < 2) j = i;
    items.push_back(j == i ? std::to_string(rows[i]) : std::to_string(rows[i]) + "-" + std::to_string(rows[j]));
    i = j + 1;
  }
  return "Ziel " + joined(items) + " w\xE4hlen";
}

}  // namespace

void write_opening_screen(Console& c) {
  c.line(kBannerLine);
  c.line_end();
  c.line(" Brovik ist ein kleines und einfaches Programm welches die Settings der OpenTV");
  c.line(" Boxen von Galaxis (Matrix / McZap / Action) in eine *.bin File f\xFCr den");
  c.line(" Download zum Easy CI konvertiert und umgekehrt.");
  c.line_end();
  c.line(" Benutzung auf eigene Gefahr.");
  c.line(" Vor dem Laden einer konvertierten File die Settings der Box sichern!");
  c.line(" Es gibt keinerlei Gew\xE4hrleistung f\xFCr die konvertierten Files.");
  c.line(" Brovik ist freie Software.");
  c.line_end();
  c.line(" Quell Format w\xE4hlen:");
  c.line_end();
  c.line("   1 - Matrix/McZap/JSTV S   OTV-bin-File");
  c.line("   2 - Easy S/Classic S      PID-bin-File");
  c.line_end();
  c.text(" Enter -> ");
}

void write_target_menu(RunState& run, Console& c) {
  clear_with_banner(run, c);
  c.line("  Ziel Format w\xE4hlen:");
  c.line_end();
  for (std::uint8_t n = 1; n <= kMenuRows; ++n) {
    const TargetRow& row = *find_target_row(n);
    // Only the line is left out: the number typed afterwards is looked up in the whole table,
    // hidden row included.
    if (row.hidden_for_fake_onid_source && run.source_format == kSourceFakeOnid) continue;
    c.line(row.menu_line);
  }
  c.line_end();
  c.text("   Enter -> ");
}

void write_why_nothing_ran(const RunSelections& run, Console& c) {
  const TargetRow* row = find_target_row(run.target_row);
  if (row != nullptr && chain_for(*row, run.source_format)) return;
  const std::string source = std::to_string(run.source_format);
  // The source is tested before the target, so an unknown source with target 0 is answered with
  // the source line alone.
  if (find_source_row(run.source_format) == nullptr) {
    std::vector<std::string> sources;
    for (const SourceRow& s : kSourceRows) {
      if (s.in_menu) sources.push_back(std::to_string(s.number) + " (" + std::string(s.what) + ")");
    }
    c.line("   Quelle " + source + " gibt es nicht - Quelle " + joined(sources) + " w\xE4hlen");
  } else if (row != nullptr) {
    c.line("   Quelle " + source + " hat kein Ziel " + std::to_string(run.target_row) + " - " +
           targets_to_choose(run.source_format));
  } else if (run.target_row == 0) {
    // Answers are cut to their low 8 bits when read, so a typed 256 also ends up here as 0.
    c.line("   Ziel 0 gibt es nicht - " + targets_to_choose(run.source_format));
  }
}

}  // namespace brovik
