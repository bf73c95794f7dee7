#include "convert/otv_to_otv/reader_chain.h"

#include <string>

#include "formats/otv_checks.h"
#include "formats/otv_target_description.h"
#include "run/file_names.h"

namespace brovik::retarget {

void run_reader_chain(RunState& run, Console& console, const ReaderChain& chain) {
  read_source_name(run, console, chain.prompt);
  if (source_is_temporary_file(run, console)) return;
  otv::describe_otv_target(run, chain.producer);
  console.line_end();
  console.line("   File wird gelesen, bitte warten...");
  run_stage(run, console, chain.reader, run.source_name, kTmpBin);
  console.line_end();
  if (run.source_invalid) {
    console.line("   Die Quell.bin ist fehlerhaft!!");
  } else {
    clear_with_banner(run, console);
    console.line("   File wird geschrieben, bitte warten...");
    console.line_end();
    run_stage(run, console, otv_word_check, kTmpBin, kBinTmp);
    run_stage(run, console, otv_byte_sum, kBinTmp, kTmpBin);
    TargetFile target = TargetFile::not_written;
    if (const std::string_view file = run.otv_target.file; !file.empty())
      target = target_file_after(run_stage(run, console, otv_byte_check, kTmpBin, std::string(file)));
    chain.report(console, run, target);
    remove_temp_file(console, kBinTmp);
  }
  remove_temp_file(console, kTmpBin);
}

}  // namespace brovik::retarget
