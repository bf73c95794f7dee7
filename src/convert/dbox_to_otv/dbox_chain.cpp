// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/dbox_to_otv/dbox_chain.h"

#include <string>
#include <string_view>

#include "convert/dbox_to_otv/dbox_export.h"
#include "convert/dbox_to_otv/report.h"
#include "run/chain.h"
#include "run/problem_lines.h"

namespace brovik {

namespace {

constexpr std::string_view kPrompt = "   dbox - DVB? ";
constexpr std::string_view kListItself = "\": ist die Liste selbst - bitte umbenennen";

}  // namespace

// The list is exported into "tmp.dvb", which is the result: no file is
// removed. The chain clears nothing, so its report repeats no line. A
// refused source gets no report; a written tmp.dvb is named after it (and a
// blank line), as every chain names its target.
ChainResult run_dbox_chain(RunState& run, Console& console) {
  read_source_name(run, console, kPrompt);
  take_target(run, Chain::dbox);
  const StageStatus status =
      run_stage(run, console, export_dbox_services, run.source_name, std::string(run.target.file));
  // The list typed is "tmp.dvb" itself, which the export does not replace.
  if (status == StageStatus::output_not_created && source_is_file(run, run.target.file))
    write_problem_line(run, console, ProblemLine{"   \"", std::string(run.target.file), std::string(kListItself)});
  if (source_refused(run, console)) return ChainResult::failed;
  write_dbox_report(console, run);
  if (status == StageStatus::ok) {
    console.line(run.target.result_line);
    console.line_end();
  }
  return result_after(status);
}

}  // namespace brovik
