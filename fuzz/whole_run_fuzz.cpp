// SPDX-License-Identifier: GPL-3.0-or-later
// The whole run on arbitrary typed answers and an arbitrary source file.
//
// Input: the typed answers, up to the first zero byte, then the bytes of the
// source file "q". A "/" in the typed answers is taken as "_", so that a
// typed name stays inside the working folder. After the run, the folder
// holds the source and the templates unchanged and at most the target files
// of the chains; the temporary files are gone. A run that ends with the
// closing line exits with 0, 1 or 2, and 0 never after a refused source or
// a target file not written. Those are told by the program's own lines,
// matched whole: a service name that holds their words is part of a
// listing line, never such a line.
//
// The run writes to the program's own terminal console, on files in
// memory, so that what is checked is what a terminal gets: an input of odd
// length runs with a UTF-8 output, one of even length with an 8-bit one.
// No control byte, no C1 control, no broken UTF-8 sequence and no format
// control reaches it, and no line runs past 80 columns.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/main_flow.h"
#include "console/cp1252.h"
#include "console/terminal_console.h"
#include "fuzz/fuzz_harness.h"

namespace {

using brovik::fuzz::fail;

// A file in memory, read back whole.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("brovik-fuzz", 0)) {
    if (fd_ < 0) fail("memfd_create");
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int fd() const { return fd_; }
  std::string bytes() const {
    std::string s;
    char buf[65536];
    for (off_t at = 0;;) {
      const ssize_t r = pread(fd_, buf, sizeof buf, at);
      if (r <= 0) break;
      s.append(buf, static_cast<std::size_t>(r));
      at += r;
    }
    return s;
  }

 private:
  int fd_;
};

// Every code point (UTF-8) or byte (8-bit) of the output is a shown
// character of one column, a line end, a form feed (a clear), BEL or the
// sequence BS blank BS.
void expect_clean_terminal_output(const std::string& out, bool utf8) {
  std::size_t column = 0;
  for (std::size_t i = 0; i < out.size();) {
    const auto b = static_cast<std::uint8_t>(out[i]);
    if (b == '\n' || b == 0x0C) {
      column = 0;
      ++i;
      continue;
    }
    if (b == 0x07) {
      ++i;
      continue;
    }
    if (b == 0x08) {
      if (out.compare(i, 3, "\x08 \x08") != 0) fail("a backspace not in BS blank BS at " + std::to_string(i));
      if (column > 0) --column;
      i += 3;
      continue;
    }
    if (b < 0x20 || b == 0x7F) fail("control byte on the terminal at " + std::to_string(i));
    if (utf8) {
      const std::size_t at = i;
      const char32_t cp = brovik::next_code_point(out, i);
      if (cp == brovik::kBrokenSequence && out.compare(at, 3, "\xEF\xBF\xBD") != 0)
        fail("a broken UTF-8 sequence on the terminal at " + std::to_string(at));
      if ((cp >= 0x80 && cp < 0xA0) || brovik::is_format_control(cp))
        fail("a C1 or format control on the terminal at " + std::to_string(at));
    } else {
      if (b >= 0x80 && b < 0xA0) fail("a C1 control byte on the terminal at " + std::to_string(i));
      ++i;
    }
    if (++column > static_cast<std::size_t>(brovik::kConsoleColumns)) fail("terminal line longer than the window");
  }
}

const std::set<std::string>& target_names() {
  static const std::set<std::string> names = {
      "Easy.bin",   "Matrix65.bin", "McZap.bin",   "Matrix69.bin", "Matrix70w.bin", "JSTV.bin", "Action.bin",
      "Matrix35CW.bin", "Conax.bin", "GSX_2MB.bin", "GSX_4MB.bin", "MAX_71.bin",   "tmp.dvb"};
  return names;
}

// Whether the run wrote one of its lines that tell a failure: the refused
// source, or a target file not written. (A clear shows as a form feed at
// the start of the line after it.)
bool told_failure(const std::string& out) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    line.erase(0, line.find_first_not_of('\x0c') == std::string::npos ? line.size() : line.find_first_not_of('\x0c'));
    if (line == "   Die Quell.bin ist fehlerhaft!!") return true;
    for (const std::string& target : target_names()) {
      if (line == "   *** " + target + " nicht geschrieben ***") return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brovik;
  using namespace brovik::fuzz;

  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t typed_size = zero == nullptr ? size : static_cast<std::size_t>(zero - data);
  std::string typed(reinterpret_cast<const char*>(data), typed_size);
  for (char& c : typed) {
    if (c == '/') c = '_';
  }
  const Bytes source = zero == nullptr ? Bytes() : Bytes(zero + 1, data + size);

  const FreshFolder folder;
  put_file(kSourceName, source);
  std::set<std::string> before = put_templates();
  before.insert(kSourceName);

  const bool utf8 = size % 2 == 1;
  MemoryFile in, out_file, err_file;
  if (write(in.fd(), typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) fail("typed answers");
  lseek(in.fd(), 0, SEEK_SET);
  RunState run;
  int code = 0;
  {
    TerminalConsole console(in.fd(), out_file.fd(), err_file.fd());
    console.set_utf8(utf8);
    code = run_brovik(run, console);
  }
  const std::string out = out_file.bytes();
  const std::string errors = err_file.bytes();

  const bool ended = code == kExitOk || code == kExitFailed || code == kExitNothingRan;
  if (!ended && code != kExitInvalidNumber) fail("exit code " + std::to_string(code));
  if (ended) {
    const std::string end = "        end";
    if (out.size() < end.size() || out.compare(out.size() - end.size(), end.size(), end) != 0) {
      fail("a run that ends normally does not end with the closing line");
    }
    // A run that succeeded says nothing of a refused source or a file not written.
    if (code == kExitOk && told_failure(out)) fail("a failure reported with exit code 0");
  } else if (errors.empty()) {
    fail("a stop for an invalid number without its message");
  }
  expect_only(before, target_names());
  expect_unchanged(kSourceName, source);
  expect_unchanged("Default.bin", default_template());
  expect_unchanged("Default7.bin", default7_template());
  expect_clean_terminal_output(out, utf8);
  return 0;
}
