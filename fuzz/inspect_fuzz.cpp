// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik check` and `brovik list` on an arbitrary file, through the
// terminal console as the program writes it.
//
// Input: one selector byte, then the file's bytes. Selector bits 0-1: check,
// check --kurz, list, list --csv; bit 2: a UTF-8 locale (else "C"); bits
// 3-5: the file padded with zero bytes to 115,420, 115,372, 115,428,
// 112,042 or 87,162 bytes, or past the long source's marker byte (0, 7: as
// it is). After the run: exit status 0 or 1 (the file is always there to be
// read), no control byte in what reached standard output or error (only
// line ends; no C1 byte on an 8-bit output, valid UTF-8 without C1
// characters on a UTF-8 one), and the folder holds the file unchanged and
// nothing else but the two output files.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "console/terminal_console.h"
#include "fuzz/fuzz_harness.h"
#include "inspect/command_line.h"

namespace {

using brovik::fuzz::Bytes;
using brovik::fuzz::fail;

constexpr std::size_t kPadSizes[8] = {0, 115420, 115372, 115428, 112042, 87162, 1154012, 0};

void expect_clean_output(const Bytes& out, bool utf8, const char* channel) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint8_t b = out[i];
    if (b == '\n' || (b >= 0x20 && b < 0x7F)) continue;
    if (b < 0x20 || b == 0x7F) fail(std::string("control byte on ") + channel + " at " + std::to_string(i));
    if (!utf8) {
      if (b < 0xA0) fail(std::string("C1 byte on the 8-bit ") + channel + " at " + std::to_string(i));
      continue;
    }
    // One UTF-8 sequence of two or three bytes (the console writes no more).
    const std::size_t n = b >= 0xE0 ? 2 : 1;
    if (b < 0xC2 || b > 0xEF || i + n >= out.size())
      fail(std::string("broken UTF-8 on ") + channel + " at " + std::to_string(i));
    for (std::size_t k = 1; k <= n; ++k)
      if ((out[i + k] & 0xC0) != 0x80) fail(std::string("broken UTF-8 on ") + channel + " at " + std::to_string(i));
    if (b == 0xC2 && out[i + 1] < 0xA0) fail(std::string("C1 character on ") + channel + " at " + std::to_string(i));
    i += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brovik::fuzz;
  const StageInput input = split_stage_input(data, size);
  Bytes file = input.source;
  const std::size_t pad = kPadSizes[(input.selector >> 3) & 7];
  if (file.size() < pad) file.resize(pad, 0);

  const FreshFolder folder;
  put_file(kSourceName, file);
  setenv("LC_ALL", (input.selector & 4) != 0 ? "C.UTF-8" : "C", 1);

  static const std::vector<std::vector<std::string>> kCommands = {
      {"check", kSourceName}, {"check", "--kurz", kSourceName}, {"list", kSourceName}, {"list", "--csv", kSourceName}};
  const int out_fd = ::open("o", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err_fd = ::open("e", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int in_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out_fd < 0 || err_fd < 0 || in_fd < 0) fail("cannot open the output files");
  int code = -1;
  bool utf8 = false;
  {
    brovik::TerminalConsole console(in_fd, out_fd, err_fd);
    static const std::array<std::span<const brovik::inspect::Command>, 1> kRows = {
        brovik::inspect::inspector_commands()};
    static const brovik::CommandLineProgram kProgram = {"brovik", {}, {}, kRows};
    code = brovik::run_command_line(kProgram, kCommands[input.selector & 3], console);
    console.flush();
    utf8 = console.utf8();
  }
  ::close(out_fd);
  ::close(err_fd);
  ::close(in_fd);

  if (code != 0 && code != 1) fail("exit status " + std::to_string(code));
  expect_clean_output(file_bytes("o"), utf8, "standard output");
  expect_clean_output(file_bytes("e"), utf8, "standard error");
  expect_only({kSourceName, "o", "e"}, {});
  expect_unchanged(kSourceName, file);
  return 0;
}
