// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/fuzz_harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace brovik::fuzz {

namespace {

// One path for the whole process, empty until make_folder has run; every FreshFolder reuses it.
std::string& folder() {
  static std::string path;
  return path;
}

void remove_folder() {
  if (folder().empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder(), ec);
}

void make_folder() {
  // mkdtemp overwrites the six X in place, so it needs a writable string, and `templ` then holds
  // the real path.
  std::string templ = (std::filesystem::temp_directory_path() / "brovik-fuzz-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) fail("cannot make a temporary folder");
  folder() = templ;
  // The string inside folder() was constructed before this registration, so at exit the handler
  // runs before that string is destroyed.
  std::atexit(remove_folder);
}

std::string printable(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

// The same size and seed give the same bytes on each call, so a template can be generated again
// for comparison instead of being kept. Unsigned wrap-around is intended; with seed 7 the first
// state is 0xCC6C5534 and the first byte 0x6C.
Bytes pattern(std::size_t size, unsigned seed) {
  Bytes b(size);
  unsigned v = seed;
  for (std::size_t i = 0; i < size; ++i) {
    v = v * 1103515245u + 12345u;
    b[i] = static_cast<std::uint8_t>(v >> 16);
  }
  return b;
}

}  // namespace

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "brovik fuzz check failed: %s\n", message.c_str());
  std::fflush(stderr);
  // abort runs neither destructors nor atexit handlers, so the temporary folder stays on disk
  // after a failed check.
  std::abort();
}

FreshFolder::FreshFolder() {
  if (folder().empty()) make_folder();
  // The descriptor keeps hold of the old working directory, so the destructor can return there
  // without knowing its path. Listing comes after the chdir because folder_names reads ".". A
  // second FreshFolder made while one lives would empty the same folder.
  previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous_ < 0 || ::chdir(folder().c_str()) != 0) fail("cannot enter the temporary folder");
  // A stage may have left a folder or a read-only file behind: remove all.
  for (const auto& name : folder_names()) {
    std::error_code ec;
    std::filesystem::remove_all(folder() + "/" + name, ec);
    if (ec) fail("cannot remove " + printable(name));
  }
}

FreshFolder::~FreshFolder() {
  if (::fchdir(previous_) != 0) fail("cannot leave the temporary folder");
  ::close(previous_);
}

void put_file(const std::string& name, const Bytes& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("cannot write " + printable(name));
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from `done`. Empty input skips the
  // loop but still leaves an empty file.
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w <= 0) fail("cannot write " + printable(name));
    done += static_cast<std::size_t>(w);
  }
  ::close(fd);
}

Bytes file_bytes(const std::string& name) {
  Bytes out;
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened gives no bytes instead of aborting; expect_unchanged then reports
  // it as lost if bytes were expected.
  if (fd < 0) return out;
  std::uint8_t buf[65536];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r <= 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  ::close(fd);
  return out;
}

std::set<std::string> folder_names() {
  std::set<std::string> names;
  DIR* dir = ::opendir(".");
  if (dir == nullptr) fail("cannot list the working folder");
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  ::closedir(dir);
  return names;
}

void expect_only(const std::set<std::string>& before, const std::set<std::string>& created) {
  for (const auto& name : folder_names()) {
    // This looks only for extra names: a name from either set may be absent.
    if (before.count(name) == 0 && created.count(name) == 0) fail("unexpected file created: " + printable(name));
    struct stat st {};
    // lstat does not follow links, so a symbolic link fails here even when it points to a plain
    // file.
    if (::lstat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) fail("not a plain file: " + printable(name));
  }
}

void expect_unchanged(const std::string& name, const Bytes& bytes) {
  if (file_bytes(name) != bytes) fail("file changed or lost: " + printable(name));
}

void expect_clean_console(const RecordingConsole& console) {
  const std::string& out = console.output();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(out[i]);
    if (b >= 0x20 && b != 0x7F) continue;
    if (b == '\n' || b == 0x0C || b == 0x07) continue;
    // Backspace only as the sequence BS blank BS.
    if (b == 0x08 && ((i + 2 < out.size() && out[i + 1] == ' ' && out[i + 2] == '\x08') ||
                      (i >= 2 && out[i - 1] == ' ' && out[i - 2] == '\x08'))) {
      continue;
    }
    fail("control byte on the console at " + std::to_string(i));
  }
  // No line is longer than the window is wide.
  std::size_t column = 0;
  // Backspace, blank, backspace moves the column by -1, +1, -1, so it ends one to the left. A line
  // of exactly kConsoleColumns passes and one more character fails. The cast makes bytes from 0x80
  // count even where char is signed.
  for (const char c : out) {
    if (c == '\n' || c == '\x0c') {
      column = 0;
    } else if (c == '\x08') {
      if (column > 0) --column;
    } else if (static_cast<std::uint8_t>(c) >= 0x20) {
      if (++column > static_cast<std::size_t>(kConsoleColumns)) fail("console line longer than the window");
    }
  }
}

Bytes default_template() { return pattern(1312, 7); }
Bytes default7_template() { return pattern(11114, 71); }

std::set<std::string> put_templates() {
  put_file("Default.bin", default_template());
  put_file("Default7.bin", default7_template());
  return {"Default.bin", "Default7.bin"};
}

StageInput split_stage_input(const std::uint8_t* data, std::size_t size) {
  StageInput in;
  // Without input there is no selector byte to read; the selector stays 0 and the source empty.
  if (size == 0) return in;
  in.selector = data[0];
  in.source.assign(data + 1, data + size);
  return in;
}

void extend_past_marker(Bytes& source) {
  const std::uint8_t marker = source.empty() ? 0x45 : source.back();
  if (!source.empty()) source.pop_back();
  // resize also cuts a longer source, so the marker lands at kMarkerOffset whatever the length.
  // The bytes 41 42 become 41, zeros, then 42 at index 1154011.
  source.resize(kMarkerOffset, 0);
  source.push_back(marker);
}

void select(RunState& run, std::uint8_t source_format, std::uint8_t typed_target, Chain chain) {
  run.source_format = source_format;
  run.target_row = typed_target;
  take_target(run, chain);
}

void run_first_stage(const std::uint8_t* data, std::size_t size, Stage stage, const std::string& output,
                     std::uint8_t source_format, const std::vector<std::uint8_t>& typed_targets, Chain chain,
                     bool long_sources) {
  StageInput input = split_stage_input(data, size);
  // Padding precedes put_file, so the later comparison uses the bytes really written.
  if (long_sources && (input.selector & kLongSource) != 0) extend_past_marker(input.source);

  const FreshFolder folder;
  put_file(kSourceName, input.source);
  std::set<std::string> before = {kSourceName};
  if ((input.selector & kNoTemplates) == 0) {
    const std::set<std::string> templates = put_templates();
    before.insert(templates.begin(), templates.end());
  }

  RunState run;
  // The remainder keeps the index inside the list, which must not be empty. With 13 targets, low
  // bits 13 to 15 wrap to the first three entries.
  select(run, source_format, typed_targets[(input.selector & 0x0F) % typed_targets.size()], chain);
  // Moved in from a temporary: assigning the pointer draws a false -Wrestrict
  // from g++ 12 at -O2 inside std::string.
  run.source_name = std::string(kSourceName);
  RecordingConsole console;

  const StageStatus status = call_stage(run, console, stage, kSourceName, output);

  if (status != StageStatus::ok) {
    fail("stage status " + std::to_string(static_cast<int>(status)) + " for a readable source in a writable folder");
  }
  // `output` may be created but its absence is not reported here.
  expect_only(before, {output});
  expect_unchanged(kSourceName, input.source);
  if ((input.selector & kNoTemplates) == 0) {
    expect_unchanged("Default.bin", default_template());
    expect_unchanged("Default7.bin", default7_template());
  }
  expect_clean_console(console);
}

}  // namespace brovik::fuzz
