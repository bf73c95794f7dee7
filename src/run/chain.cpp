#include "run/chain.h"

#include <unistd.h>

#include "io/byte_stream.h"

namespace brovik {

const std::string_view kBannerLine = "   ***  Brovik v0.09 - das Brovik-Team  ***";

void clear_with_banner(Console& console) {
  console.clear();
  console.line(kBannerLine);
  console.line_end();
}

StageStatus run_stage(RunState& run, Console& console, Stage stage, const std::string& input,
                      const std::string& output, Wording wording) {
  const StageStatus status = stage(run, console, input, output);
  write_status_line(console, status, wording);
  return status;
}

void read_source_name(RunState& run, Console& console, std::string_view prompt) {
  console.text(prompt);
  run.source_name = console.read_line().value_or(std::string());
}

void remove_temp_file(Console& console, const std::string& name) {
  ByteStream file = ByteStream::open_read(name);
  if (file.status() != kStreamOk) {
    console.text("Cannot find ");
    console.line(name);
    return;
  }
  file.close();
  if (::unlink(name.c_str()) != 0) {
    console.text("   *** ");
    console.text(name);
    console.line(" kann nicht gel\xF6scht werden ***");
  }
}

}  // namespace brovik
