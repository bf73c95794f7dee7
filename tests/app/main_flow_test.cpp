// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end runs of the binary that stop before any chain's stage runs.
#include <gtest/gtest.h>

#include <string>

#include "imagekit/image_file.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using test::kEnd;
using test::menus;
using test::opening_screen;
using test::run_brovik;
using test::TempDir;
using test::target_menu;

TEST(MainFlow, OpeningScreenAndBothMenusAreShownExactlyForEverySource) {
  const struct {
    int source;
    std::string why;
  } cases[] = {
      {0, "   Quelle 0 gibt es nicht - Quelle 1 (OTV-bin) oder 2 (PID-bin) w\xE4hlen\n"},
      {1, "   Ziel 0 gibt es nicht - Ziel 1-14 w\xE4hlen\n"},
      {2, "   Ziel 0 gibt es nicht - Ziel 2-13 w\xE4hlen\n"},
      {3, "   Ziel 0 gibt es nicht - Ziel 2-5, 7-10, 13 oder 14 w\xE4hlen\n"},
      {6, "   Ziel 0 gibt es nicht - Ziel 2, 7, 9 oder 13 w\xE4hlen\n"},
      {99, "   Quelle 99 gibt es nicht - Quelle 1 (OTV-bin) oder 2 (PID-bin) w\xE4hlen\n"},
  };
  for (const auto& [source, why] : cases) {
    TempDir dir;
    // Target 0 selects nothing: the menus, the line that says why, the end line.
    const auto r = run_brovik(dir.path(), std::to_string(source) + "\n0\n");
    EXPECT_EQ(r.exit_code, 2) << "no chain ran";
    EXPECT_EQ(r.out, menus(source) + why + kEnd) << source;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::list_dir(dir.path()), "") << "nothing is written for source " << source;
  }
}

TEST(MainFlow, SourceThreeHidesTheEasyLineOfTheTargetMenu) {
  TempDir dir;
  const auto r = run_brovik(dir.path(), "3\n0\n");
  EXPECT_EQ(r.out.find("alle"), std::string::npos);
  EXPECT_NE(menus(1).find("   1 - Easy/Classic alle"), std::string::npos);
}

TEST(MainFlow, SameFormatIsAnsweredAndNothingElseHappens) {
  TempDir dir;
  const auto r = run_brovik(dir.path(), "2\n1\n");
  EXPECT_EQ(r.exit_code, 2) << "no chain ran";
  EXPECT_EQ(r.out, menus(2) + "   Quell- und Zielformat gleich!!\n" + kEnd);
  EXPECT_EQ(test::list_dir(dir.path()), "");
}

TEST(MainFlow, MenuAnswersCountWithTheirLow8BitsAndTheRestOfTheLineIsDiscarded) {
  // 258 and -254 are 2, 257 and -255 are 1; "$02" is 2; "2 more words" is 2;
  // blank lines and tabs before a number are skipped.
  const char* inputs[] = {"258\n-255\n", "-254\n257\n", "$02\n$01\n", "2 more words\n1 und so\n",
                          "\n\n \t \n2\n\n\t\n+1\n"};
  for (const char* typed : inputs) {
    TempDir dir;
    const auto r = run_brovik(dir.path(), typed);
    EXPECT_EQ(r.exit_code, 2) << typed;
    EXPECT_EQ(r.out, menus(2) + "   Quell- und Zielformat gleich!!\n" + kEnd) << typed;
  }
}

TEST(MainFlow, TargetNumbersThatSelectNoChainEndWithOrWithoutInputError) {
  struct Case {
    const char* target;
    bool input_error;
  } cases[] = {{"0", false}, {"7", false}, {"13", false}, {"60", false}, {"$3C", false}, {"256", false},
               {"15", true}, {"$0F", true}, {"99", true},  {"255", true}, {"-1", true}};
  for (const Case& c : cases) {
    TempDir dir;
    // Source 0 selects no chain whatever the target is.
    const auto r = run_brovik(dir.path(), std::string("0\n") + c.target + "\n");
    EXPECT_EQ(r.exit_code, 2) << "no chain ran for " << c.target;
    EXPECT_EQ(r.out, menus(0) + (c.input_error ? "   Eingabefehler!\n" : "") +
                         "   Quelle 0 gibt es nicht - Quelle 1 (OTV-bin) oder 2 (PID-bin) w\xE4hlen\n" + kEnd)
        << c.target;
  }
}

// With a source file in the folder and its name typed after the menus: the
// choices that run no chain leave the name unread and the folder as it
// was, and exit 2.
TEST(MainFlow, ChoicesThatRunNoChainLeaveTheFolderAsItWasAndExitTwo) {
  const struct {
    const char* source;
    const char* target;
    std::string line;
  } cases[] = {
      {"1", "0", "   Ziel 0 gibt es nicht - Ziel 1-14 w\xE4hlen\n"},
      {"2", "0", "   Ziel 0 gibt es nicht - Ziel 2-13 w\xE4hlen\n"},
      {"1", "15", "   Eingabefehler!\n"},
      {"2", "15", "   Eingabefehler!\n"},
      {"2", "1", "   Quell- und Zielformat gleich!!\n"},
      // The FakeONID treatment has no Easy target, the dbox list no McZap.
      {"3", "1", "   Quelle 3 hat kein Ziel 1 - Ziel 2-5, 7-10, 13 oder 14 w\xE4hlen\n"},
      {"6", "3", "   Quelle 6 hat kein Ziel 3 - Ziel 2, 7, 9 oder 13 w\xE4hlen\n"},
      {"6", "60", "   Quelle 6 hat kein Ziel 60 - Ziel 2, 7, 9 oder 13 w\xE4hlen\n"},
      // A source number that selects nothing: only the menu's two are named.
      {"0", "2", "   Quelle 0 gibt es nicht - Quelle 1 (OTV-bin) oder 2 (PID-bin) w\xE4hlen\n"},
      {"5", "99", "   Eingabefehler!\n   Quelle 5 gibt es nicht - Quelle 1 (OTV-bin) oder 2 (PID-bin) w\xE4hlen\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + "/" + c.target);
    TempDir dir;
    const imagekit::Bytes source(115420, 0x34);
    ASSERT_TRUE(imagekit::write_file(dir.file("quelle.bin"), source));
    const auto r = run_brovik(dir.path(), std::string(c.source) + "\n" + c.target + "\nquelle.bin\n");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, menus(std::stoi(c.source)) + c.line + kEnd);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::list_dir(dir.path()), "quelle.bin");
    EXPECT_EQ(imagekit::read_file(dir.file("quelle.bin")), source);
  }
}

TEST(MainFlow, AnAnswerThatIsNotANumberStopsWithCode106AndNothingAfterThePrompt) {
  struct Case {
    const char* typed;
    std::string out;
  } cases[] = {
      {"eins\n", opening_screen()},
      {"12abc\n1\n", opening_screen()},
      {"2147483648\n", opening_screen()},
      {"2\nzwei\n", opening_screen() + target_menu(2)},
      {"", opening_screen()},                              // end of input at the source menu
      {"\n\n", opening_screen()},                          // only empty lines, then the end
      {"1\n", opening_screen() + target_menu(1)},          // end of input at the target menu
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto r = run_brovik(dir.path(), c.typed);
    EXPECT_EQ(r.exit_code, 106) << c.typed;
    EXPECT_EQ(r.out, c.out) << c.typed;
    EXPECT_EQ(r.err, "Fehler 106: ung\xFCltige Zahl eingegeben - keine Konvertierung.\n") << c.typed;
    EXPECT_EQ(test::list_dir(dir.path()), "");
  }
}

}  // namespace
}  // namespace brovik
