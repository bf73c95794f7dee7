// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menus.h"

#include <array>
#include <string_view>

#include "run/chain.h"

namespace brovik {

namespace {

// The rows of the target menu: the line, and the name that
// `brovik convert --nach` takes for the row's number.
struct TargetRow {
  std::string_view line;
  std::string_view name;
};

constexpr std::array<TargetRow, kTargetMenuRows> kTargetMenu = {{
    {"   1 - Easy/Classic alle                   bin-File", "easy"},
    {"   2 - Matrix bis 6.5 +6.8                 bin-File", "matrix65"},
    {"   3 - McZap/McZap CI (ID32/33)            bin-File", "mczap"},
    {"   4 - Matrix 6.7+6.9+6.5sat+7.0sat        bin-File", "matrix69"},
    {"   5 - Matrix JSTV bis v3.0                bin-File", "jstv"},
    {"   6 - Matrix S Conax bis v0.3             bin-File", "conax"},
    {"   7 - Matrix Action S bis v0.2            bin-File", "action"},
    {"   8 - Matrix bis 70testw                  bin-File", "matrix70"},
    {"   9 - Matrix Action S bis 03testf         bin-File", "action03"},
    {"  10 - Matrix JSTV ab v3.1                 bin-File", "jstv31"},
    {"  11 - Gx Box 2MB + SX Soft (lite)         bin-File", "gsx2mb"},
    {"  12 - Gx Box 4MB + SX Soft                bin-File", "gsx4mb"},
    {"  13 - Matrix CW ID35 SW0.1                bin-File", "matrix35cw"},
    {"  14 - Matrix S ab v7.1                    bin-File", "max71"},
}};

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
  for (std::size_t n = 0; n < kTargetMenu.size(); ++n) {
    if (n == 0 && run.source_format == kSourceFakeOnid) continue;  // no Easy target for this source
    c.line(kTargetMenu[n].line);
  }
  c.line_end();
  c.text("   Enter -> ");
}

std::string_view target_row_name(std::uint8_t row) {
  return row >= 1 && row <= kTargetMenu.size() ? kTargetMenu[row - 1u].name : std::string_view();
}

}  // namespace brovik
