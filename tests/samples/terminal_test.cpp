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
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

class PseudoTerminal {
 public:
  // Starts brovik in `dir` on a fresh 80x25 pseudo-terminal, with the
  // locale variable given (LANG=C.UTF-8 by default).
  explicit PseudoTerminal(const std::string& dir, const std::string& locale = "LANG=C.UTF-8",
                          const std::string& binary = brovik_binary(), const std::vector<std::string>& more_env = {}) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      std::vector<std::string> vars = {locale, "TERM=xterm", "PATH=/usr/bin:/bin"};
      vars.insert(vars.end(), more_env.begin(), more_env.end());
      std::vector<char*> envp;
      for (auto& v : vars) envp.push_back(v.data());
      envp.push_back(nullptr);
      std::string bin = binary;
      char* argv[] = {bin.data(), nullptr};
      execve(bin.c_str(), argv, envp.data());
      _exit(127);
    }
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0 && master_ >= 0; }

  // Reads until `text` has appeared after offset `from` of everything shown,
  // or the terminal closes, or nothing comes for ten seconds.
  bool wait_for(const std::string& text, std::size_t from = 0) {
    while (shown_.find(text, from) == std::string::npos) {
      if (!read_some()) return false;
    }
    return true;
  }
  // Reads until the program has closed the terminal.
  void wait_for_close() {
    while (read_some()) {
    }
  }
  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  int exit_code() {
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& shown() const { return shown_; }
  // The terminal's settings as `stty -g` shows them.
  std::string stty() const {
    const std::string command = std::string("stty -g < ") + ptsname(master_);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
    pclose(pipe);
    return out;
  }
  // Reads what comes until the file exists (or ten seconds pass).
  bool wait_for_file(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
      if (access(path.c_str(), F_OK) == 0) return true;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        char buf[4096];
        const ssize_t r = read(master_, buf, sizeof buf);
        if (r > 0) shown_.append(buf, static_cast<std::size_t>(r));
      }
    }
    return false;
  }

 private:
  bool read_some() {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return false;
    char buf[4096];
    const ssize_t r = read(master_, buf, sizeof buf);
    if (r <= 0) return false;  // EIO once the program has ended
    shown_.append(buf, static_cast<std::size_t>(r));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string shown_;
};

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
  // The target answer, then the closing line; nothing clears the window after it.
  const std::string tail = target_prompt + "19\b \b\b \b0\r\n\r\n        end\r\n";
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
                          "\r\n   *** diese File liegt nicht im Arbeitsverzeichnis ***\r\n"),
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
