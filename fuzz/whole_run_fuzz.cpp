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
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "app/main_flow.h"
#include "fuzz/fuzz_harness.h"

namespace {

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

  RunState run;
  RecordingConsole console(typed);
  const int code = run_brovik(run, console);

  const bool ended = code == kExitOk || code == kExitFailed || code == kExitNothingRan;
  if (!ended && code != kExitInvalidNumber) fail("exit code " + std::to_string(code));
  const std::string& out = console.output();
  if (ended) {
    const std::string end = "        end";
    if (out.size() < end.size() || out.compare(out.size() - end.size(), end.size(), end) != 0) {
      fail("a run that ends normally does not end with the closing line");
    }
    // A run that succeeded says nothing of a refused source or a file not written.
    if (code == kExitOk && told_failure(out)) fail("a failure reported with exit code 0");
  } else if (console.errors().empty()) {
    fail("a stop for an invalid number without its message");
  }
  expect_only(before, target_names());
  expect_unchanged(kSourceName, source);
  expect_unchanged("Default.bin", default_template());
  expect_unchanged("Default7.bin", default7_template());
  expect_clean_console(console);
  return 0;
}
