// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal_console.h"
#include "console/cp1252.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

namespace brovik {
namespace {

// Runs a TerminalConsole on pipes under the given locale and returns what
// reached standard output.
class PipeConsole {
 public:
  explicit PipeConsole(const char* locale, const std::string& typed = "") {
    setenv("LC_ALL", locale, 1);
    EXPECT_EQ(pipe(in_), 0);
    EXPECT_EQ(pipe(out_), 0);
    EXPECT_EQ(pipe(err_), 0);
    EXPECT_EQ(write(in_[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    close(in_[1]);
    fcntl(out_[0], F_SETFL, O_NONBLOCK);
    console_ = std::make_unique<TerminalConsole>(in_[0], out_[1], err_[1]);
  }
  ~PipeConsole() {
    for (int fd : {in_[0], out_[0], out_[1], err_[0], err_[1]}) close(fd);
  }
  TerminalConsole& console() { return *console_; }
  std::string drain(int which = 1) {
    std::string s;
    char buf[4096];
    const int fd = which == 1 ? out_[0] : err_[0];
    fcntl(fd, F_SETFL, O_NONBLOCK);
    ssize_t r;
    while ((r = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(r));
    return s;
  }

 private:
  int in_[2], out_[2], err_[2];
  std::unique_ptr<TerminalConsole> console_;
};

TEST(TerminalConsole, Utf8LocaleShowsUmlautsAndTheDegreeSign) {
  PipeConsole p("C.UTF-8");
  ASSERT_TRUE(p.console().utf8());
  p.console().text("w\xE4hlen 19,2\xB0" "E \x80\x81");
  p.console().flush();
  EXPECT_EQ(p.drain(), "w\xC3\xA4hlen 19,2\xC2\xB0" "E \xE2\x82\xAC?");
}

TEST(TerminalConsole, UnderAPlainLocaleUtf8CanBeAskedFor) {
  PipeConsole p("C");
  ASSERT_FALSE(p.console().utf8());
  p.console().set_utf8(true);
  p.console().text("Gr\xF6\xDF" "e 19,2\xB0" "E \x80\x9B");
  p.console().flush();
  EXPECT_EQ(p.drain(), "Gr\xC3\xB6\xC3\x9F" "e 19,2\xC2\xB0" "E \xE2\x82\xAC\xE2\x80\xBA");
}

TEST(TerminalConsole, PlainLocaleOnAPipePassesLatin1BytesButShowsC1BytesAsQuestionMarks) {
  PipeConsole p("C");
  ASSERT_FALSE(p.console().utf8());
  ASSERT_FALSE(p.console().is_terminal());
  // 0x9B "2J" would clear an 8-bit terminal that reads the pipe.
  p.console().text("\xE4\x9B" "2J \x80\x9F\xA0\xFF");
  p.console().clear();
  p.console().flush();
  EXPECT_EQ(p.drain(), "\xE4?2J ??\xA0\xFF\x0c");  // a clear is one form feed off a terminal
}

TEST(TerminalConsole, APathKeepsTheFileSystemsBytesWhereTextIsConverted) {
  {
    PipeConsole p("C.UTF-8");
    p.console().text("\xFC ");
    p.console().path("/opt/S\xC3\xBC" "d");
    p.console().flush();
    EXPECT_EQ(p.drain(), "\xC3\xBC /opt/S\xC3\xBC" "d");
  }
  PipeConsole p("C");
  p.console().path("/opt/\x9B" "2J\xFC");
  p.console().flush();
  EXPECT_EQ(p.drain(), "/opt/?2J\xFC");
}

// With UTF-8 output a name's valid sequences stay as they are, but not the
// C1 controls U+0080-U+009F (C2 9B is a CSI to many terminals), and no
// byte of a broken sequence reaches the output.
TEST(TerminalConsole, AUtf8PathShowsC1ControlsAndBrokenSequencesAsQuestionMarks) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"a\xC2\x9B" "2J", "a?2J"},
      {"\xC2\x80\xC2\x9F\xC2\xA0", "??\xC2\xA0"},
      {"\x9B" "2J", "?2J"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xC3", "?"},
      {"\xC0\xAF\xED\xA0\x80", "?????"},
      {"\xFF\xC3\xBC", "?\xC3\xBC"},
  };
  for (const auto& c : cases) {
    PipeConsole p("C.UTF-8");
    p.console().path(c.name);
    p.console().flush();
    EXPECT_EQ(p.drain(), c.shown) << c.name;
    EXPECT_EQ(shown_path_bytes(c.name, true), c.shown);
  }
  EXPECT_EQ(shown_path_bytes("a\xC2\x9B\xFC", false), "a\xC2?\xFC");
}

TEST(TerminalConsole, AFileNameAsTextKeepsWhatWindows1252HasAndShowsTheRestAsQuestionMarks) {
  EXPECT_EQ(file_name_as_text("M\xC3\xBCnchen \xD0\x96 \xE2\x82\xAC\xC2\x9B\x1b", true), "M\xFCnchen ? \x80??");
  EXPECT_EQ(file_name_as_text("M\xFCnchen\x9B\x07", false), "M\xFCnchen\x9B?");
  // The format controls have no Windows-1252 form; the soft hyphen has.
  EXPECT_EQ(file_name_as_text("a\xC2\xAD" "b\xE2\x80\xAE" "c\xEF\xBB\xBF", true), "a\xAD" "b?c?");
}

// The invisible format and bidirectional controls and the line and
// paragraph separators would reorder or hide what a name shows: each is a
// "?" on a UTF-8 output, as the C1 controls are.
TEST(TerminalConsole, AUtf8PathShowsFormatControlsAndSeparatorsAsQuestionMarks) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"gpj.\xE2\x80\xAE" "exe", "gpj.?exe"},                                // U+202E
      {"a\xE2\x80\x8B" "b\xE2\x80\x8F" "c", "a?b?c"},                        // U+200B, U+200F
      {"\xE2\x81\xA6" "x\xE2\x81\xA9", "?x?"},                                // U+2066, U+2069
      {"\xD8\x9C" "a\xEF\xBB\xBF", "?a?"},                                     // U+061C, U+FEFF
      {"1\xE2\x80\xA8" "2\xE2\x80\xA9" "3", "1?2?3"},                        // U+2028, U+2029
      {"t\xF3\xA0\x80\x81", "t?"},                                            // U+E0001
      {"\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF", "\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF"},  // no Cf
  };
  for (const auto& c : cases) {
    PipeConsole p("C.UTF-8");
    p.console().path(c.name);
    p.console().flush();
    EXPECT_EQ(p.drain(), c.shown) << c.name;
    EXPECT_EQ(shown_path_bytes(c.name, true), c.shown);
  }
}

// A path wraps after the 80th column the terminal shows: with UTF-8 output
// a valid character is one column and every byte of a broken sequence is
// a "?" of its own; with an 8-bit output every byte is one.
TEST(TerminalConsole, APathWrapsAfterTheEightiethColumnTheOutputShows) {
  const std::string dots(70, '.');
  const auto times = [](int n, const std::string& piece) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
  };
  const struct {
    const char* locale;
    std::string name;
    std::string shown;
  } cases[] = {
      {"C.UTF-8", times(20, "\xC3\xBC"), dots + times(10, "\xC3\xBC") + "\n" + times(10, "\xC3\xBC")},
      {"C.UTF-8", times(20, "\xB0"), dots + std::string(10, '?') + "\n" + std::string(10, '?')},
      {"C.UTF-8", times(20, "\xE2\x80\xAE"), dots + std::string(10, '?') + "\n" + std::string(10, '?')},
      {"C", times(20, "\xB0"), dots + times(10, "\xB0") + "\n" + times(10, "\xB0")},
      {"C", times(10, "\xC3\xBC"), dots + times(5, "\xC3\xBC") + "\n" + times(5, "\xC3\xBC")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.name);
    PipeConsole p(c.locale);
    p.console().text(dots);
    p.console().path(c.name);
    p.console().flush();
    EXPECT_EQ(p.drain(), c.shown);
  }
}

// After an interrupt the console waits for no channel: what a full pipe
// does not take at once is dropped, and the run goes on to its end.
TEST(TerminalConsole, AfterAnInterruptAFullPipeIsNotWaitedFor) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_GE(fcntl(out[1], F_SETPIPE_SZ, 4096), 0);
  setenv("LC_ALL", "C", 1);
  volatile std::sig_atomic_t interrupted = 0;
  TerminalConsole console(-1, out[1], out[1]);
  console.go_quiet_when(&interrupted);
  console.text(std::string(60000, 'x'));  // held: less than the output buffer
  interrupted = 1;
  console.flush();  // would wait for ever for a reader before
  EXPECT_TRUE(console.output_closed());
  console.error_line("   *** Abgebrochen ***");  // the pipe is full: dropped
  const int flags = fcntl(out[1], F_GETFL);
  EXPECT_EQ(flags & O_NONBLOCK, 0) << "the descriptor's flags are left as they were";
  std::string got;
  char buf[4096];
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  for (ssize_t r; (r = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(r));
  EXPECT_EQ(got.size(), 4096u) << "what the pipe took at once";
  close(out[0]);
  close(out[1]);
}

TEST(TerminalConsole, ErrorLineOfAPlainLocaleShowsC1BytesAsQuestionMarks) {
  PipeConsole p("C");
  p.console().error_line("A\x9B" "B\xFC\x1b");
  EXPECT_EQ(p.drain(2), "A?B\xFC\n");
}

// The locale variables name a locale; when it is not installed the
// character set is taken from the name of the first variable that is set.
TEST(TerminalConsole, ALocaleThatIsNotInstalledIsTakenByTheCharacterSetItsNameGives) {
  struct Case {
    const char *lc_all, *lc_ctype, *lang;
    bool utf8;
  } cases[] = {
      {"xx_YY.UTF-8", nullptr, nullptr, true},
      {"xx_YY.utf8", nullptr, nullptr, true},
      {"xx_YY.Utf-8@euro", nullptr, nullptr, true},
      {"xx_YY.ISO-8859-1", nullptr, "xx_YY.UTF-8", false},
      {"", "xx_YY.UTF-8", nullptr, true},
      {"", "", "xx_YY.UTF8", true},
      {nullptr, nullptr, "xx_YY", false},
      {nullptr, nullptr, "xx_YY@UTF-8", false},
      {nullptr, nullptr, nullptr, false},
  };
  const auto set = [](const char* var, const char* value) {
    if (value == nullptr) unsetenv(var); else setenv(var, value, 1);
  };
  for (const Case& c : cases) {
    set("LC_ALL", c.lc_all);
    set("LC_CTYPE", c.lc_ctype);
    set("LANG", c.lang);
    TerminalConsole console(-1, -1, -1);
    EXPECT_EQ(console.utf8(), c.utf8) << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-")
                                      << " " << (c.lang ? c.lang : "-");
  }
  unsetenv("LC_CTYPE");
  unsetenv("LANG");
  setenv("LC_ALL", "C", 1);
}

// Typed input from a file, so that it may be larger than a pipe holds.
class FileConsole {
 public:
  explicit FileConsole(const std::string& typed) {
    char name[] = "/tmp/brovik-typed-XXXXXX";
    fd_ = mkstemp(name);
    unlink(name);
    EXPECT_EQ(write(fd_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    lseek(fd_, 0, SEEK_SET);
    setenv("LC_ALL", "C", 1);
    console_ = std::make_unique<TerminalConsole>(fd_, -1, -1);
  }
  ~FileConsole() { close(fd_); }
  TerminalConsole& console() { return *console_; }

 private:
  int fd_ = -1;
  std::unique_ptr<TerminalConsole> console_;
};

TEST(TerminalConsole, ALongLineKeeps126CharactersAndTheNextLineFollowsIt) {
  const std::string longer(3 * 1024 * 1024 + 17, 'x');
  FileConsole f(longer + "\n" + std::string(126, 'y') + "\r\n" + std::string(127, 'z') + "\r\nlast");
  EXPECT_EQ(f.console().read_line(), std::string(126, 'x'));
  EXPECT_EQ(f.console().read_line(), std::string(126, 'y'));  // the carriage return dropped
  EXPECT_EQ(f.console().read_line(), std::string(126, 'z'));
  EXPECT_EQ(f.console().read_line(), "last");  // a last line without a line end
  EXPECT_EQ(f.console().read_line(), std::nullopt);
}

TEST(TerminalConsole, AnEmptyLastLineAndTheEndOfInputDiffer) {
  FileConsole f("a\n\n");
  EXPECT_EQ(f.console().read_line(), "a");
  EXPECT_EQ(f.console().read_line(), "");
  EXPECT_EQ(f.console().read_line(), std::nullopt);
}

TEST(TerminalConsole, OutputThatCannotBeWrittenIsDroppedFromThenOn) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);  // nobody reads: a write fails with EPIPE (SIGPIPE ignored)
  const auto old = std::signal(SIGPIPE, SIG_IGN);
  setenv("LC_ALL", "C", 1);
  TerminalConsole console(-1, out[1], -1);
  console.line("lost");
  console.flush();
  EXPECT_TRUE(console.output_closed());
  console.line("also lost");
  console.flush();
  EXPECT_TRUE(console.output_closed());
  close(out[1]);
  std::signal(SIGPIPE, old);
}

TEST(TerminalConsole, OutputIsBufferedAndFlushedBeforeEveryRead) {
  PipeConsole p("C", "answer\n");
  p.console().text(" Enter -> ");
  EXPECT_EQ(p.drain(), "");
  EXPECT_EQ(p.console().read_line(), "answer");
  EXPECT_EQ(p.drain(), " Enter -> ");
  EXPECT_EQ(p.console().read_line(), std::nullopt);
}

TEST(TerminalConsole, ErrorLineGoesToTheErrorChannel) {
  PipeConsole p("C");
  p.console().error_line("Fehler 106");
  EXPECT_EQ(p.drain(2), "Fehler 106\n");
  EXPECT_EQ(p.drain(1), "");
}

TEST(Cp1252, UnassignedBytesShowAsQuestionMarks) {
  for (const std::uint8_t b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(cp1252_to_utf8(b), "?");
  EXPECT_EQ(cp1252_to_utf8(0xFC), "\xC3\xBC");
  EXPECT_EQ(cp1252_to_utf8(0x9F), "\xC5\xB8");
}

}  // namespace
}  // namespace brovik
