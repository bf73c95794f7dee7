// SPDX-License-Identifier: GPL-3.0-or-later
// Which line a refused source gets: by what it is, the source chosen and
// the target.
#include "formats/source_hints.h"

#include <gtest/gtest.h>

#include <string>

namespace brovik {
namespace {

// A null result from find_source_hint means that no line is given; it becomes "" here, so the
// cases below can expect "no hint" as an empty line.
std::string menu_hint(FileKind kind, std::uint8_t source, std::uint8_t row) {
  const SourceHint* h = find_source_hint(kind, source, row);
  return h == nullptr ? "" : std::string(h->menu_line);
}

// Makes the same lookup as menu_hint and takes the other text of the hint, so both can be compared
// for the same kind, source and row.
std::string command_hint(FileKind kind, std::uint8_t source, std::uint8_t row) {
  const SourceHint* h = find_source_hint(kind, source, row);
  return h == nullptr ? "" : std::string(h->command_line);
}

TEST(SourceHints, EachRefusedFormatNamesWhatTakesItForTheChosenSourceAndTarget) {
  // \xE4 is one byte, not UTF-8. The hex escape ends at the h that follows; a letter a to f there
  // would be read as part of it.
  const std::string pid_choose = "   Das ist ein PID-bin (Easy) - als Quelle 2 w\xE4hlen";
  // For row 14 no other source number would help a PID-bin, so this line names the file needed
  // instead of a source. It is expected at source 1 and at source 2 alike.
  const std::string pid_max71 = "   Das ist ein PID-bin (Easy) - MAX_71.bin entsteht nur aus einem OTV-bin";
  const std::string dbox = "   Das ist eine dbox-Liste - Quelle 6, Ziel 2 w\xE4hlen";
  // The line depends on all three of kind, source and row: a PID-bin at source 1 gets three
  // different lines for rows 1, 2 and 14. An empty line means that no hint is given.
  const struct {
    FileKind kind;
    std::uint8_t source, row;
    std::string line;
  } cases[] = {
      {FileKind::pid, 1, 1, "   Das ist schon ein PID-bin (Easy)"},
      {FileKind::pid, 1, 2, pid_choose},
      {FileKind::pid, 1, 3, pid_choose},
      {FileKind::pid, 1, 13, pid_choose},
      {FileKind::pid, 1, 60, pid_choose},
      {FileKind::pid, 3, 4, pid_choose},
      {FileKind::pid, 6, 2, pid_choose},
      {FileKind::pid, 1, 14, pid_max71},
      {FileKind::pid, 2, 14, pid_max71},
      {FileKind::pid, 2, 3, ""},  // the source that takes it: refused for another reason
      {FileKind::otv, 2, 3, "   Das ist ein OTV-bin - als Quelle 1 w\xE4hlen"},
      {FileKind::otv, 6, 2, "   Das ist ein OTV-bin - als Quelle 1 w\xE4hlen"},
      {FileKind::otv, 1, 3, ""},
      {FileKind::otv, 3, 3, ""},
      {FileKind::otv, 2, 14, ""},  // the v7.1 chain takes an OTV-bin at any source
      {FileKind::dbox_list, 1, 1, dbox},
      {FileKind::dbox_list, 2, 3, dbox},
      {FileKind::dbox_list, 1, 14, dbox},
      {FileKind::dbox_list, 6, 14, dbox},  // the v7.1 chain refuses it at source 6 too
      {FileKind::v71, 1, 2, "   Das ist ein v7.1-Image - Brovik setzt es nicht um"},
      {FileKind::v71, 1, 14, "   Das ist ein v7.1-Image - Brovik setzt es nicht um"},
      {FileKind::dbox_export, 6, 2, "   Das ist ein dbox-Export - Brovik setzt ihn nicht um"},
      {FileKind::unknown, 1, 2, ""},
  };
  // Source and row are bytes and would be streamed as characters; the casts make a failure show
  // their numbers.
  for (const auto& c : cases) {
    EXPECT_EQ(menu_hint(c.kind, c.source, c.row), c.line)
        << static_cast<int>(c.kind) << " at " << int(c.source) << " for " << int(c.row);
  }
}

// Where the menu line says source 1, 2 or 6, the command line says otv, pid or dbox. A line that
// names no source number is the same in both, which the last two checks pin by comparing the two
// helpers.
TEST(SourceHints, TheCommandLineNamesTheOptionsWhereTheMenusNameTheNumbers) {
  EXPECT_EQ(command_hint(FileKind::pid, 1, 2), "   Das ist ein PID-bin (Easy) - mit --von pid umsetzen");
  EXPECT_EQ(command_hint(FileKind::otv, 2, 3), "   Das ist ein OTV-bin - mit --von otv umsetzen");
  EXPECT_EQ(command_hint(FileKind::dbox_list, 1, 2), "   Das ist eine dbox-Liste - mit --von dbox --nach matrix65 umsetzen");
  EXPECT_EQ(command_hint(FileKind::pid, 1, 1), menu_hint(FileKind::pid, 1, 1));
  EXPECT_EQ(command_hint(FileKind::v71, 1, 2), menu_hint(FileKind::v71, 1, 2));
}

}  // namespace
}  // namespace brovik
