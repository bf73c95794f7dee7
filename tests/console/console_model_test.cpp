// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "doubles/recording_console.h"

namespace brovik {
namespace {

// After a signal has set the flag, nothing more is shown; what was shown
// before stays.
TEST(ConsoleModel, OnceItsFlagIsSetTheConsoleShowsNothingMore) {
  // The console gets the flag's address, so the later assignment takes effect without another
  // call. The type is one that a signal handler may write.
  volatile std::sig_atomic_t flag = 0;
  RecordingConsole c;
  c.go_quiet_when(&flag);
  c.line("vorher");
  flag = 2;
  c.text("nachher");
  c.put('x');
  c.path("pfad");
  c.line_end();
  c.clear();
  c.flush();
  EXPECT_EQ(c.output(), "vorher\n");
  // The line end of "vorher" had put the column at 0, and the muted calls do not move it.
  EXPECT_EQ(c.column(), 0);
}

// The break is written when the 81st character arrives. Of 85 characters, 80 fill the first line
// and 5 start the next, which is the column left at the end.
TEST(ConsoleModel, ALineWrapsBeforeThe81stCharacter) {
  RecordingConsole c;
  c.text(std::string(85, 'a'));
  EXPECT_EQ(c.output(), std::string(80, 'a') + "\n" + std::string(5, 'a'));
  EXPECT_EQ(c.column(), 5);
}

TEST(ConsoleModel, WithoutWrappingALongLineStaysOneLineAndControlBytesAreStillDropped) {
  RecordingConsole c;
  c.set_wrap(false);
  c.text(std::string(85, 'a'));
  c.put('b');
  // The length of 5 covers ESC, "[2J" and a carriage return. Only the two control bytes go; the
  // printable rest of the escape sequence stays as harmless text.
  c.text(std::string("\x1b[2J\x0d", 5));
  c.line_end();
  EXPECT_EQ(c.output(), std::string(85, 'a') + "b[2J\n");
  // Wrapping can be switched back on at a line start: the line end above has reset the column, so
  // the break falls after 80 new characters.
  c.set_wrap(true);
  c.text(std::string(81, 'c'));
  EXPECT_EQ(c.output(), std::string(85, 'a') + "b[2J\n" + std::string(80, 'c') + "\nc");
}

// The model alone knows no encoding: a byte of a path is a character of
// one column (the terminal's own counting is in terminal_console_test).
TEST(ConsoleModel, APathDropsControlBytesAndWrapsAfterEightyColumns) {
  RecordingConsole c;
  c.text(std::string(70, '.'));
  c.path("/usr/\x1b[2J/share/S\xC3\xBC" "d");
  EXPECT_EQ(c.output(), std::string(70, '.') + "/usr/[2J/s\nhare/S\xC3\xBC" "d");
  EXPECT_EQ(c.column(), 9);
}

// A full line is not broken until another character comes. Breaking right after the 80th would
// leave an empty line once the line end follows.
TEST(ConsoleModel, EightyCharactersAndALineEndGiveNoExtraLine) {
  RecordingConsole c;
  c.line(std::string(80, 'b'));
  c.text("c");
  EXPECT_EQ(c.output(), std::string(80, 'b') + "\nc");
}

TEST(ConsoleModel, BackspaceBlanksTheCharacterBeforeItButNotAtColumnZero) {
  RecordingConsole c;
  c.text("ab\x08");
  // A terminal's backspace only moves the cursor, so the console writes backspace, space,
  // backspace to blank the character too. The column goes from 2 to 1.
  EXPECT_EQ(c.output(), "ab\x08 \x08");
  EXPECT_EQ(c.column(), 1);
  c.line_end();
  // The line end has put the column at 0, so this backspace is dropped and cannot reach into the
  // line above.
  c.text("\x08x");
  EXPECT_EQ(c.output(), "ab\x08 \x08\nx");
}

TEST(ConsoleModel, ControlBytesAreDroppedExceptBellSoFileBytesCannotDriveTheTerminal) {
  RecordingConsole c;
  // The length is given because the zero byte would otherwise end the string after "A". Line feed
  // and tab are dropped too: text() does not start new lines on behalf of its input.
  const std::string hostile("A\x00\x1b[2J\x0a\x0d\x0c\x09\x7f\x07Z\xE4", 14);
  c.text(hostile);
  EXPECT_EQ(c.output(), "A[2J\x07Z\xE4");
}

TEST(ConsoleModel, ClearAndReadLineStartANewColumnCount) {
  RecordingConsole c("typed\n");
  c.text(std::string(70, 'x'));
  c.clear();
  // If the 70 columns from before the clear still counted, a break would come after 10 of these.
  c.text(std::string(80, 'y'));
  EXPECT_EQ(c.output(), std::string(70, 'x') + "\x0c" + std::string(80, 'y'));
  c.text("prompt ");
  EXPECT_EQ(c.read_line(), "typed");
  c.text(std::string(80, 'z'));
  // The first line break is the one before "prompt ": 80 characters of "z", 7 of the prompt and
  // the break itself lie from there to the end. A count carried over from the prompt would add a
  // break among the "z" and shift this position.
  EXPECT_EQ(c.output().find('\n'), c.output().size() - 80 - 8);
}

TEST(ConsoleModel, WithoutClearingAClearOnlyEndsABegunLine) {
  RecordingConsole c;
  c.set_clearing(false);
  EXPECT_FALSE(c.clears());
  // Nothing has been written yet, so there is no begun line to end and this call leaves no output.
  c.clear();
  c.text(std::string(70, 'x'));
  c.clear();
  // The clear before this one has already ended the line, so a second one adds no empty line.
  c.clear();
  c.text(std::string(11, 'y'));
  EXPECT_EQ(c.output(), std::string(70, 'x') + "\n" + std::string(11, 'y'));
  EXPECT_EQ(c.column(), 11);
}

TEST(ConsoleModel, ReadLineDropsTheCarriageReturnAndKeeps126Characters) {
  RecordingConsole c("name.bin\r\n" + std::string(200, 'n') + "\n");
  EXPECT_EQ(c.read_line(), "name.bin");
  // The 74 characters beyond the limit are discarded with their line, so the next read meets the
  // end of input and not a leftover piece.
  EXPECT_EQ(c.read_line(), std::string(126, 'n'));
  EXPECT_EQ(c.read_line(), std::nullopt);
}

TEST(ConsoleModel, NumbersAreSignedDecimalsWithoutPadding) {
  RecordingConsole c;
  c.number(-2);
  c.text(",");
  c.number(32767);
  EXPECT_EQ(c.output(), "-2,32767");
}

// A piece of text put through text() in one call shows as the same bytes
// put through put() one at a time, wherever in a run of shown characters a
// byte that is not shown (or one next to the limits 0x20 and 0x7F) stands,
// and wherever the line wraps.
TEST(ConsoleModel, TextShowsWhatPuttingItsBytesOneAtATimeShows) {
  const unsigned char specials[] = {0x00, 0x01, 0x07, 0x08, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xA0, 0xFF};
  // A piece has at most 26 characters, so it stays on one line from columns 0 and 3, wraps in its
  // middle from 70 and after one shown character from 79. Column 0 also covers a backspace with
  // nothing before it.
  for (const int start_column : {0, 3, 70, 79}) {
    for (std::size_t at = 0; at < 20; ++at) {
      for (const unsigned char special : specials) {
        std::string piece = "ABCDEFGHIJKLMNOPQRSTUVWX";
        piece[at] = static_cast<char>(special);
        // The run is 0, 1 or 2 bytes long, depending on the place.
        piece.insert(at + 1, std::string(at % 3, '\0'));  // a run of zero bytes after it
        RecordingConsole whole;
        RecordingConsole by_byte;
        whole.text(std::string(static_cast<std::size_t>(start_column), '.'));
        by_byte.text(std::string(static_cast<std::size_t>(start_column), '.'));
        whole.text(piece);
        for (const char c : piece) by_byte.put(static_cast<std::uint8_t>(c));
        ASSERT_EQ(whole.output(), by_byte.output())
            << "column " << start_column << ", byte 0x" << std::hex << int{special} << " at " << std::dec << at;
        ASSERT_EQ(whole.column(), by_byte.column());
      }
    }
  }
}

TEST(ConsoleModel, ANameOfZeroPaddingBetweenTwoTextsLeavesNoTrace) {
  RecordingConsole c;
  // Only the 7 letters count towards the column; the 21 zero bytes and two control bytes take up
  // no width.
  c.text(std::string("ZDF", 3) + std::string(21, '\0') + std::string("\x01\x1b", 2) + "3sat");
  EXPECT_EQ(c.output(), "ZDF3sat");
  EXPECT_EQ(c.column(), 7);
}

}  // namespace
}  // namespace brovik
