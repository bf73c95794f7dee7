#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "doubles/recording_console.h"

namespace brovik {
namespace {

// After a signal has set the flag, nothing more is shown; what was shown
// before stays.
TEST(ConsoleModel, OnceItsFlagIsSetTheConsoleShowsNothingMore) {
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
  EXPECT_EQ(c.column(), 0);
}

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
  c.text(std::string("\x1b[2J\x0d", 5));
  c.line_end();
  EXPECT_EQ(c.output(), std::string(85, 'a') + "b[2J\n");
  c.set_wrap(true);
  c.text(std::string(81, 'c'));
  EXPECT_EQ(c.output(), std::string(85, 'a') + "b[2J\n" + std::string(80, 'c') + "\nc");
}

TEST(ConsoleModel, APathDropsControlBytesAndCountsAUtf8CharacterAsOneColumn) {
  RecordingConsole c;
  c.text(std::string(70, '.'));
  c.path("/usr/\x1b[2J/share/S\xC3\xBC" "d");
  EXPECT_EQ(c.output(), std::string(70, '.') + "/usr/[2J/s\nhare/S\xC3\xBC" "d");
  EXPECT_EQ(c.column(), 8);
}

TEST(ConsoleModel, EightyCharactersAndALineEndGiveNoExtraLine) {
  RecordingConsole c;
  c.line(std::string(80, 'b'));
  c.text("c");
  EXPECT_EQ(c.output(), std::string(80, 'b') + "\nc");
}

TEST(ConsoleModel, BackspaceBlanksTheCharacterBeforeItButNotAtColumnZero) {
  RecordingConsole c;
  c.text("ab\x08");
  EXPECT_EQ(c.output(), "ab\x08 \x08");
  EXPECT_EQ(c.column(), 1);
  c.line_end();
  c.text("\x08x");
  EXPECT_EQ(c.output(), "ab\x08 \x08\nx");
}

TEST(ConsoleModel, ControlBytesAreDroppedExceptBellSoFileBytesCannotDriveTheTerminal) {
  RecordingConsole c;
  const std::string hostile("A\x00\x1b[2J\x0a\x0d\x0c\x09\x7f\x07Z\xE4", 14);
  c.text(hostile);
  EXPECT_EQ(c.output(), "A[2J\x07Z\xE4");
}

TEST(ConsoleModel, ClearAndReadLineStartANewColumnCount) {
  RecordingConsole c("typed\n");
  c.text(std::string(70, 'x'));
  c.clear();
  c.text(std::string(80, 'y'));
  EXPECT_EQ(c.output(), std::string(70, 'x') + "\x0c" + std::string(80, 'y'));
  c.text("prompt ");
  EXPECT_EQ(c.read_line(), "typed");
  c.text(std::string(80, 'z'));
  EXPECT_EQ(c.output().find('\n'), c.output().size() - 80 - 8);
}

TEST(ConsoleModel, WithoutClearingAClearOnlyEndsABegunLine) {
  RecordingConsole c;
  c.set_clearing(false);
  EXPECT_FALSE(c.clears());
  c.clear();
  c.text(std::string(70, 'x'));
  c.clear();
  c.clear();
  c.text(std::string(11, 'y'));
  EXPECT_EQ(c.output(), std::string(70, 'x') + "\n" + std::string(11, 'y'));
  EXPECT_EQ(c.column(), 11);
}

TEST(ConsoleModel, ReadLineDropsTheCarriageReturnAndKeeps126Characters) {
  RecordingConsole c("name.bin\r\n" + std::string(200, 'n') + "\n");
  EXPECT_EQ(c.read_line(), "name.bin");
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

}  // namespace
}  // namespace brovik
