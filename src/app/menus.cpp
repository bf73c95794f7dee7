// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menus.h"

#include "formats/target_table.h"
#include "run/chain.h"

namespace brovik {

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
  // Written without a line end, so the answer is typed behind the arrow.
  c.text(" Enter -> ");
}

void write_target_menu(RunState& run, Console& c) {
  clear_with_banner(run, c);
  c.line("  Ziel Format w\xE4hlen:");
  c.line_end();
  for (std::uint8_t n = 1; n <= kMenuRows; ++n) {
    const TargetRow& row = *find_target_row(n);
    // Skipping a row does not renumber the others: the typed answer is looked up as a table row,
    // not as a position on the screen. The test reads run.source_format, so the source answer must
    // be stored before this menu is written. A hidden row is merely not shown; its number still
    // finds it in run_chosen_chains().
    if (row.hidden_for_fake_onid_source && run.source_format == kSourceFakeOnid) continue;
    c.line(row.menu_line);
  }
  c.line_end();
  c.text("   Enter -> ");
}

}  // namespace brovik
