// SPDX-License-Identifier: GPL-3.0-or-later
// The program in a real pseudo-terminal with a UTF-8 locale: the German texts
// arrive as UTF-8, a clear is the terminal's clear sequence, and the typed
// answers are echoed and edited by the terminal's line discipline.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "support/pseudo_terminal.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

std::size_t occurrences(const std::string& s, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

TEST(Terminal, ShowsUtf8TextsClearsTheScreenAndLetsTheLineDisciplineEchoAndEditAnswers) {
  TempDir dir;
  PseudoTerminal term(dir.path());
  ASSERT_TRUE(term.started());

  const std::string source_prompt = "\r\n Enter -> ";
  ASSERT_TRUE(term.wait_for(source_prompt)) << term.shown();
  term.type("7\x7f" "2\r");  // 7, Backspace, 2, Enter
  const std::string clear = "\x1b[H\x1b[2J";
  const std::string target_prompt = "\r\n   Enter -> ";
  ASSERT_TRUE(term.wait_for(clear)) << term.shown();
  const std::size_t cleared_at = term.shown().find(clear);
  ASSERT_TRUE(term.wait_for(target_prompt, cleared_at)) << term.shown();
  term.type("19\x7f\x7f" "0\r");  // 1, 9, Backspace twice, 0, Enter: target 0 runs nothing
  term.wait_for_close();
  EXPECT_EQ(term.exit_code(), 2);

  const std::string& out = term.shown();
  // Windows-1252 "ü" and "ä" arrive as UTF-8; line ends as CR LF.
  EXPECT_NE(out.find(" Boxen von Galaxis (Matrix / McZap / Action) in eine *.bin File f\xC3\xBCr den\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\r\n Quell Format w\xC3\xA4hlen:\r\n"), std::string::npos);
  // The answer to the source menu as the terminal echoed and edited it.
  EXPECT_NE(out.find(source_prompt + "7\b \b2\r\n"), std::string::npos) << out;
  // One clear, the terminal's sequence, before the target menu and its UTF-8 heading.
  EXPECT_EQ(occurrences(out, clear), 1u);
  EXPECT_EQ(out.find('\x0c'), std::string::npos);
  EXPECT_EQ(out.find("\r\n  Ziel Format w\xC3\xA4hlen:\r\n", cleared_at),
            cleared_at + clear.size() + kBanner.size() + 2)
      << out.substr(cleared_at);
  // The target answer, the line that says why 0 selects nothing (in UTF-8),
  // then the closing line; nothing clears the window after it.
  const std::string tail = target_prompt + "19\b \b\b \b0\r\n\r\n   Ziel 0 gibt es nicht - Ziel 2-13 w\xC3\xA4hlen\r\n" +
                           "        end\r\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(Terminal, APlainLocaleShowsTheTextsInWindows1252) {
  TempDir dir;
  PseudoTerminal term(dir.path(), "LC_ALL=C");
  ASSERT_TRUE(term.started());
  ASSERT_TRUE(term.wait_for("\r\n Enter -> ")) << term.shown();
  term.type("2\r");
  ASSERT_TRUE(term.wait_for("\r\n   Enter -> ")) << term.shown();
  term.type("0\r");
  term.wait_for_close();
  EXPECT_EQ(term.exit_code(), 2);
  const std::string& out = term.shown();
  EXPECT_NE(out.find(" Boxen von Galaxis (Matrix / McZap / Action) in eine *.bin File f\xFCr den\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\r\n  Ziel Format w\xE4hlen:\r\n"), std::string::npos) << out;
  EXPECT_EQ(occurrences(out, "\x1b[H\x1b[2J"), 1u);
  EXPECT_EQ(out.find("\xC3"), std::string::npos);  // nothing converted to UTF-8
}

TEST(Terminal, AfterAFailedRunTheLastScreenNamesTheFileNotWrittenAndWhy) {
  // A typing error in the source name: every stage finds its input missing,
  // and the report comes after a clear.
  struct Case {
    const char* source;
    const char* target;
    const char* not_written;
  } cases[] = {
      {"1", "1", "   *** Easy.bin nicht geschrieben ***"},
      {"2", "3", "   *** McZap.bin nicht geschrieben ***"},
      {"1", "14", "   *** MAX_71.bin nicht geschrieben ***"},
      {"1", "13", "   *** Matrix35CW.bin nicht geschrieben ***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + "/" + c.target);
    TempDir dir;
    PseudoTerminal term(dir.path());
    ASSERT_TRUE(term.started());
    ASSERT_TRUE(term.wait_for("\r\n Enter -> ")) << term.shown();
    term.type(std::string(c.source) + "\r");
    ASSERT_TRUE(term.wait_for("\r\n   Enter -> ")) << term.shown();
    term.type(std::string(c.target) + "\r");
    ASSERT_TRUE(term.wait_for(" - bin? ")) << term.shown();
    term.type("Beispiel_OTX.bin\r");
    term.wait_for_close();
    EXPECT_EQ(term.exit_code(), 1);

    // What stays in the window: everything after the last clear.
    const std::string clear = "\x1b[H\x1b[2J";
    const std::string& out = term.shown();
    const std::size_t last_clear = out.rfind(clear);
    ASSERT_NE(last_clear, std::string::npos);
    const std::string screen = out.substr(last_clear + clear.size());
    EXPECT_NE(screen.find("\r\n" + std::string(c.not_written) +
                          "\r\n   *** diese File liegt nicht im Arbeitsverzeichnis ***\r\n"
                          "   \"Beispiel_OTX.bin\": gibt es nicht\r\n"),
              std::string::npos)
        << screen;
    EXPECT_EQ(screen.find("   -> "), std::string::npos) << screen;
    // It fits the window, and the closing line is the last one.
    EXPECT_LE(occurrences(screen, "\r\n"), 24u) << screen;
    EXPECT_EQ(screen.substr(screen.size() - 13), "        end\r\n");
  }
}

// Ctrl-C in the middle of a stage (the test build whose file system waits
// at the first write of the target): the run ends by SIGINT after cleaning
// up, and the terminal is left in the state it was in.
TEST(Terminal, CtrlCDuringARunLeavesTheTerminalAsItWasAndNoTemporaryFile) {
  TempDir dir, outside;
  imagekit::write_file(dir.file("quelle.bin"), imagekit::stress_pid_image());
  const std::string mark = outside.file("waiting");
  PseudoTerminal term(dir.path(), "LANG=C.UTF-8", slow_brovik_binary(),
                      {"BROVIK_SLOW_FILE=McZap.bin", "BROVIK_SLOW_MARK=" + mark});
  ASSERT_TRUE(term.started());
  ASSERT_TRUE(term.wait_for("\r\n Enter -> ")) << term.shown();
  const std::string before = term.stty();
  ASSERT_FALSE(before.empty());
  term.type("2\r");
  ASSERT_TRUE(term.wait_for("\x1b[H\x1b[2J")) << term.shown();
  ASSERT_TRUE(term.wait_for("   Enter -> ", term.shown().find("\x1b[H\x1b[2J"))) << term.shown();
  term.type("3\r");
  ASSERT_TRUE(term.wait_for(" - bin? ")) << term.shown();
  term.type("quelle.bin\r");
  ASSERT_TRUE(term.wait_for_file(mark)) << term.shown();
  term.type("\x03");  // Ctrl-C
  ASSERT_TRUE(term.wait_for("   *** Abgebrochen - Temp-Files gel\xC3\xB6scht ***\r\n")) << term.shown();
  EXPECT_EQ(term.stty(), before);
  term.wait_for_close();
  EXPECT_EQ(term.exit_code(), 130);
  EXPECT_EQ(list_dir(dir.path()), "quelle.bin");
}

// At a menu nothing is to be cleaned up: Ctrl-C ends the program at once,
// with no line.
TEST(Terminal, CtrlCAtAMenuEndsTheProgramWithoutALine) {
  TempDir dir;
  PseudoTerminal term(dir.path());
  ASSERT_TRUE(term.started());
  ASSERT_TRUE(term.wait_for("\r\n Enter -> ")) << term.shown();
  term.type("\x03");
  term.wait_for_close();
  EXPECT_EQ(term.exit_code(), 130);
  EXPECT_EQ(term.shown().find("Abgebrochen"), std::string::npos);
  EXPECT_EQ(list_dir(dir.path()), "");
}

}  // namespace
}  // namespace brovik::test
