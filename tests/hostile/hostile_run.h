// SPDX-License-Identifier: GPL-3.0-or-later
// Running the built program in hostile situations: the chains it can run,
// how to pick the status lines out of a transcript, and a run under an
// unprivileged user (a read-only folder does not stop root).
#pragma once

#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "imagekit/image_file.h"
#include "support/run_brovik.h"

namespace brovik::test {

using imagekit::Bytes;

// One conversion chain as a user starts it.
struct ChainCase {
  std::string name;                     // for the test names
  std::string menu_answers;             // source and target number, each with its line end
  std::string target;                   // the file the chain writes
  // The line its report shows in place of the result line when the target
  // file was not written: "nicht geschrieben", or the unchanged line of a
  // target that does not work yet; "" for the dbox chain, which has none.
  std::string not_written_line;
  int stages = 0;                       // status lines of a run that is not cut short
  bool clears_before_report = true;     // the report follows a clear of the window
  bool uses_temp_files = true;          // "tmp.bin" and "bin.tmp"
  bool temp_wording = false;            // the stages after the first print status 2 in the temp wording
  std::function<Bytes()> make_source;   // a good source of full size
  std::size_t least_source_size = 0;    // shorter sources are refused; 0: no least size (a dbox list)
};

// Names the chain in test output instead of dumping its bytes.
inline void PrintTo(const ChainCase& chain, std::ostream* os) { *os << chain.name; }

// The chains the program runs, each with a good source; and those of them
// that pass the image through the temporary files.
const std::vector<ChainCase>& chain_cases();
std::vector<ChainCase> temp_file_chain_cases();

// The status texts, in the order of the stage status values 0, 1, 2, 3.
extern const std::vector<std::string> kStatusTexts;
// The status values of the status lines of a transcript, in order;
// kTempNotCreated for the temp wording of status 2, which only the v7.1
// checks use (their other statuses read as in the file wording). The lines
// from the report's checks on are not counted: what a report repeats there
// are the problems of stages already counted.
extern const int kTempNotCreated;
std::vector<int> status_values(const std::string& out);
// "   Die Quell.bin ist fehlerhaft!!" was written.
bool source_reported_faulty(const std::string& out);

// Writes "Default.bin" and "Default7.bin" into the folder.
void put_templates(const std::string& dir);

// Runs the program as the unprivileged user "nobody" when the test runs as
// root (the user ids are changed around the run), in a folder that nobody
// may not write into; false, with the reason in `why`, when that is not
// possible here.
bool run_unprivileged(const std::string& dir, const std::string& typed, RunResult& result, std::string& why);
// The same in a folder that nobody may write into (a target in it that
// nobody may not write is what counts).
bool run_unprivileged_in_writable_folder(const std::string& dir, const std::string& typed, RunResult& result,
                                         std::string& why);

// The user id the program runs as under as_unprivileged(): nobody when the
// test runs as root, else the test's own.
uid_t unprivileged_uid();
gid_t unprivileged_gid();
// Runs `body` (which starts the program) as the unprivileged user nobody
// when the test runs as root, else as it is; false, with the reason in
// `why`, when the user cannot be changed to or cannot run the built
// programs.
bool as_unprivileged(const std::function<void()>& body, std::string& why);

}  // namespace brovik::test
