// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostile/hostile_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "imagekit/stress_images.h"

namespace brovik::test {

namespace {

// The number serves as both user id and group id and is passed to the kernel as it stands, with no
// lookup in the user database.
constexpr uid_t kNobody = 65534;

// The least sizes of the sources: a PID image, and the smallest OTV image
// (the later layout).
constexpr std::size_t kLeastPid = 112042;
constexpr std::size_t kLeastOtv = 115372;

}  // namespace

const std::vector<ChainCase>& chain_cases() {
  // Built on the first call, so a caller in another file does not depend on the order of static
  // initialisation. The three neighbouring flags are clears_before_report, uses_temp_files and
  // temp_wording; swapping two of them would still compile. Dbox gives no last value and so keeps
  // least_source_size at 0.
  static const std::vector<ChainCase> cases = {
      {"OtvToEasy", "1\n1\n", "Easy.bin", "   *** Easy.bin nicht geschrieben ***", 5, true, true, false,
       [] { return imagekit::stress_otv_image(); }, kLeastOtv},
      {"PidToMcZap", "2\n3\n", "McZap.bin", "   *** McZap.bin nicht geschrieben ***", 4, true, true, false,
       [] { return imagekit::stress_pid_image(); }, kLeastPid},
      {"PidToGsx4Mb", "2\n12\n", "GSX_4MB.bin", "   -> GSX_4MB.bin <- funktioniert noch nicht!!!", 4, true, true, false,
       [] { return imagekit::stress_pid_image(); }, kLeastPid},
      {"Dbox", "6\n2\n", "tmp.dvb", "", 1, false, false, false, [] { return imagekit::stress_dbox_list(); }},
      {"RetargetToMcZap", "1\n3\n", "McZap.bin", "   *** McZap.bin nicht geschrieben ***", 4, false, true, false,
       [] { return imagekit::stress_otv_image(); }, kLeastOtv},
      {"RetargetLongSourceToConax", "1\n6\n", "Conax.bin", "   -> Conax.bin <- funktioniert noch nicht!!!", 4, false,
       true, false, [] { return imagekit::long_otv_source(); }, kLeastOtv},
      {"FakeOnidToMatrix35CW", "3\n13\n", "Matrix35CW.bin", "   *** Matrix35CW.bin nicht geschrieben ***", 4, false,
       true, false, [] { return imagekit::long_otv_source(); }, kLeastOtv},
      {"V71", "1\n14\n", "MAX_71.bin", "   *** MAX_71.bin nicht geschrieben ***", 4, true, true, true,
       [] { return imagekit::stress_otv_image(); }, kLeastOtv},
  };
  return cases;
}

std::vector<ChainCase> temp_file_chain_cases() {
  std::vector<ChainCase> cases;
  // Keeps the table's order and drops only Dbox, so seven of the eight chains remain.
  for (const auto& c : chain_cases()) {
    if (c.uses_temp_files) cases.push_back(c);
  }
  return cases;
}

// The index of a text is the value status_values() reports for it, so the order must not change.
// \xE4 and \xF6 are single Latin-1 bytes, and the comparison is byte by byte.
const std::vector<std::string> kStatusTexts = {
    "   bin OK",
    "   *** diese File liegt nicht im Arbeitsverzeichnis ***",
    "   *** keine *.bin im Arbeitsverzeichnis ***",
    "   *** Schreibfehler - File unvollst\xE4ndig, gel\xF6scht ***",
};

// Negative, so that it cannot collide with an index into kStatusTexts.
const int kTempNotCreated = -1;

std::vector<int> status_values(const std::string& out) {
  std::vector<int> values;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // rfind with position 0 matches only at the start of the line.
    if (line.rfind("   ByteCheck:    0x", 0) == 0) break;  // the report
    // A status line is written where the cursor stands: after a prompt,
    // whose typed answer a pipe does not echo, it ends the prompt's line.
    auto ends_with = [&line](const std::string& tail) {
      return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    };
    // No text is the tail of another, so a line adds at most one value. Lines ending in "   bin
    // OK" and then in the TEMP wording give {0, -1}.
    for (int s = 0; s < static_cast<int>(kStatusTexts.size()); ++s) {
      if (ends_with(kStatusTexts[static_cast<std::size_t>(s)])) values.push_back(s);
    }
    if (ends_with("   *** keine TEMP im Arbeitsverzeichnis ***")) values.push_back(kTempNotCreated);
  }
  return values;
}

bool source_reported_faulty(const std::string& out) {
  return out.find("   Die Quell.bin ist fehlerhaft!!\n") != std::string::npos;
}

void put_templates(const std::string& dir) {
  imagekit::write_file(dir + "/Default.bin", imagekit::stress_default_bin());
  imagekit::write_file(dir + "/Default7.bin", imagekit::stress_default7_bin());
}

// Inside an as_unprivileged() body the effective id is already nobody's, so the second branch
// gives the same answer there.
uid_t unprivileged_uid() { return geteuid() == 0 ? kNobody : geteuid(); }
gid_t unprivileged_gid() { return geteuid() == 0 ? static_cast<gid_t>(kNobody) : getegid(); }

bool as_unprivileged(const std::function<void()>& body, std::string& why) {
  if (geteuid() != 0) {
    body();
    return true;
  }
  // The group goes first: once the effective user is no longer root, the process may not change
  // its group freely. The saved ids of 0 are what allow the way back.
  if (setresgid(kNobody, kNobody, 0) != 0 || setresuid(kNobody, kNobody, 0) != 0) {
    // The group may have changed before the user change failed, so both are put back, the user
    // first because that regains the right to set the group.
    if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0) std::abort();
    why = "cannot change to the user nobody";
    return false;
  }
  // AT_EACCESS makes the check use the effective ids, which are nobody's at this point.
  const bool can_run = faccessat(AT_FDCWD, brovik_binary().c_str(), X_OK, AT_EACCESS) == 0 &&
                       faccessat(AT_FDCWD, slow_brovik_binary().c_str(), X_OK, AT_EACCESS) == 0;
  if (can_run) body();
  if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0) std::abort();  // the test process must get root back
  if (!can_run) why = "the user nobody cannot run the built programs from here";
  return can_run;
}

namespace {

// As root: runs as nobody, real and effective, so that the program has no
// capability to pass over permissions. The saved ids stay root, so that
// the test gets root back afterwards. `folder_read_only`: nobody must not
// be able to create a file in the folder.
bool run_as_nobody(const std::string& dir, const std::string& typed, bool folder_read_only, RunResult& result,
                   std::string& why) {
  // The body returns nothing, so these flags carry its findings out.
  bool can_enter = true, as_wanted = true;
  const bool ran = as_unprivileged(
      [&] {
        can_enter = faccessat(AT_FDCWD, dir.c_str(), X_OK, AT_EACCESS) == 0;
        const bool can_write = faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) == 0;
        // For a root-owned folder of mode 0555 can_write is false, which is wanted when
        // folder_read_only is true. On a mismatch the program is not started and `result` stays
        // untouched.
        as_wanted = folder_read_only ? !can_write : can_write;
        if (can_enter && as_wanted) result = run_brovik(dir, typed);
      },
      why);
  // Here `why` already holds the reason from as_unprivileged(), and the flags were never set.
  if (!ran) return false;
  if (!can_enter) why = "the user nobody cannot enter the folder";
  else if (!as_wanted) why = folder_read_only ? "the user nobody can still write into the read-only folder"
                                              : "the user nobody cannot write into the folder";
  return can_enter && as_wanted;
}

}  // namespace

bool run_unprivileged(const std::string& dir, const std::string& typed, RunResult& result, std::string& why) {
  return run_as_nobody(dir, typed, true, result, why);
}

bool run_unprivileged_in_writable_folder(const std::string& dir, const std::string& typed, RunResult& result,
                                         std::string& why) {
  return run_as_nobody(dir, typed, false, result, why);
}

}  // namespace brovik::test
