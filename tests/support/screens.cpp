// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/screens.h"

namespace brovik::test {

// Builds the expected console texts from literals, with the banner held once and shared by the
// opening screen and the clear. The larger texts are put together from the smaller: menus joins
// the opening screen and the target menu, which itself starts with cleared. Because kBanner is a
// global built at start-up, initialisers of globals in other source files must not call these
// functions.
const std::string kBanner = "   ***  Brovik v0.09 - das Brovik-Team  ***";

std::string opening_screen() {
  // The umlauts are single Windows-1252 bytes written as hex escapes. An escape takes in every hex
  // digit that follows, so a letter from a to f right after one needs a split literal.
  return kBanner + "\n" +
         "\n"
         " Brovik ist ein kleines und einfaches Programm welches die Settings der OpenTV\n"
         " Boxen von Galaxis (Matrix / McZap / Action) in eine *.bin File f\xFCr den\n"
         " Download zum Easy CI konvertiert und umgekehrt.\n"
         "\n"
         " Benutzung auf eigene Gefahr.\n"
         " Vor dem Laden einer konvertierten File die Settings der Box sichern!\n"
         " Es gibt keinerlei Gew\xE4hrleistung f\xFCr die konvertierten Files.\n"
         " Brovik ist freie Software.\n"
         "\n"
         " Quell Format w\xE4hlen:\n"
         "\n"
         "   1 - Matrix/McZap/JSTV S   OTV-bin-File\n"
         "   2 - Easy S/Classic S      PID-bin-File\n"
         "\n"
         " Enter -> ";
}

std::string target_menu(int source_format) {
  std::string s = cleared() + "  Ziel Format w\xE4hlen:\n\n";
  // Source 3 is not offered target 1. The other entries keep their numbers, so its list starts at
  // 2.
  if (source_format != 3) s += "   1 - Easy/Classic alle                   bin-File\n";
  s +=
      "   2 - Matrix bis 6.5 +6.8                 bin-File\n"
      "   3 - McZap/McZap CI (ID32/33)            bin-File\n"
      "   4 - Matrix 6.7+6.9+6.5sat+7.0sat        bin-File\n"
      "   5 - Matrix JSTV bis v3.0                bin-File\n"
      "   6 - Matrix S Conax bis v0.3             bin-File\n"
      "   7 - Matrix Action S bis v0.2            bin-File\n"
      "   8 - Matrix bis 70testw                  bin-File\n"
      "   9 - Matrix Action S bis 03testf         bin-File\n"
      "  10 - Matrix JSTV ab v3.1                 bin-File\n"
      "  11 - Gx Box 2MB + SX Soft (lite)         bin-File\n"
      "  12 - Gx Box 4MB + SX Soft                bin-File\n"
      "  13 - Matrix CW ID35 SW0.1                bin-File\n"
      "  14 - Matrix S ab v7.1                    bin-File\n"
      "\n"
      "   Enter -> ";
  return s;
}

std::string menus(int source_format) { return opening_screen() + target_menu(source_format) + "\n"; }

std::string cleared() { return std::string(1, kClear) + kBanner + "\n\n"; }

}  // namespace brovik::test
