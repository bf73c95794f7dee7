#include "run/chain.h"

#include "io/byte_stream.h"
#include "io/file_ops.h"
#include "run/file_names.h"

namespace brovik {

const std::string_view kBannerLine = "   ***  Brovik v0.09 - das Brovik-Team  ***";

void clear_with_banner(Console& console) {
  console.clear();
  if (!console.clears()) return;
  console.line(kBannerLine);
  console.line_end();
}

StageStatus run_stage(RunState& run, Console& console, Stage stage, const std::string& input,
                      const std::string& output, Wording wording) {
  const StageStatus status = stage(run, console, input, output);
  write_status_line(console, status, wording);
  if (status != StageStatus::ok) {
    // The chain goes on, so a failed stage must leave no temporary file
    // behind that a later stage would take for this stage's work: the
    // earlier image it read, or an older one under its output's name.
    for (const std::string* name : {&input, &output}) {
      if (*name == kTmpBin || *name == kBinTmp) file_ops().unlink(name->c_str());
    }
  }
  return status;
}

void read_source_name(RunState& run, Console& console, std::string_view prompt) {
  if (run.source_name_given) return;
  console.text(prompt);
  run.source_name = console.read_line().value_or(std::string());
}

namespace {

// Whether both names lead to one existing file; a name that cannot be
// looked up leads to no file.
bool same_existing_file(const std::string& a, const char* b) {
  FileOps& ops = file_ops();
  struct stat sa {}, sb {};
  return ops.stat(a.c_str(), &sa) == 0 && ops.stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

bool source_is_temporary_file(const RunState& run, Console& console) {
  for (const char* temp : {kTmpBin, kBinTmp}) {
    if (same_existing_file(run.source_name, temp)) {
      console.text("   *** ");
      console.text(temp);
      console.line(" ist eine Temp-File von Brovik - bitte umbenennen ***");
      return true;
    }
  }
  return false;
}

void remove_temp_file(Console& console, const std::string& name) {
  ByteStream file = ByteStream::open_read(name);
  if (file.status() != kStreamOk) {
    console.text("Cannot find ");
    console.line(name);
    return;
  }
  file.close();
  if (file_ops().unlink(name.c_str()) != 0) {
    console.text("   *** ");
    console.text(name);
    console.line(" kann nicht gel\xF6scht werden ***");
  }
}

}  // namespace brovik
