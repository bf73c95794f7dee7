#include "console/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(TerminalConsole, PlainLocaleOnAPipePassesTheBytesAsTheyAre) {
  PipeConsole p("C");
  ASSERT_FALSE(p.console().utf8());
  ASSERT_FALSE(p.console().is_terminal());
  p.console().text("\xE4\x9B");
  p.console().clear();
  p.console().flush();
  EXPECT_EQ(p.drain(), "\xE4\x9B\x0c");  // a clear is one form feed off a terminal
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
