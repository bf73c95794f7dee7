// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/bench_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "convert/dbox_to_otv/dbox_chain.h"
#include "convert/dbox_to_otv/dbox_export.h"
#include "imagekit/stress_images.h"
#include "convert/pid_to_otv/build_otv_from_pid.h"
#include "run/format_check_stages.h"
#include "convert/pid_to_otv/pid_to_otv_chain.h"
#include "convert/otv_to_pid/easy_full_size.h"
#include "convert/otv_to_pid/easy_extraction.h"
#include "convert/otv_to_pid/otv_to_easy_chain.h"
#include "convert/otv_to_otv/fake_onid_chain.h"
#include "convert/otv_to_otv/retarget_chain.h"
#include "convert/otv_to_otv/retarget_stages.h"
#include "convert/otv_to_v71/max71_structure.h"
#include "convert/otv_to_v71/v71_chain.h"

namespace brovik::bench {

namespace {

// Stays empty until enter_own_folder has both made and entered a folder, so the exit handler never
// removes a folder that this program did not make.
std::string g_own_folder;

// Runs as an exit handler. It leaves the folder before deleting it, since the folder is the
// working directory by then, and deletes nothing if that step fails. The error_code overload keeps
// a failed removal from throwing, as an exception that leaves an exit handler ends the program
// through std::terminate.
void remove_own_folder() {
  if (g_own_folder.empty() || chdir("/") != 0) return;
  std::error_code ec;
  std::filesystem::remove_all(g_own_folder, ec);
}

}  // namespace

bool enter_own_folder(const std::string& prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so `templ` must be a writable string and holds the real
  // folder name from here on.
  if (mkdtemp(templ.data()) == nullptr || chdir(templ.c_str()) != 0) return false;
  g_own_folder = templ;
  std::atexit(remove_own_folder);
  return true;
}

// Cuts the script at its newlines, one line a call. "long.bin\n" gives "long.bin" and then
// nullopt; "a\n\nb" gives "a", an empty line and "b", so a last line needs no newline.
std::optional<std::string> NullConsole::raw_read_line() {
  if (pos_ >= typed_.size()) return std::nullopt;
  std::size_t nl = typed_.find('\n', pos_);
  if (nl == std::string::npos) nl = typed_.size();
  std::string line = typed_.substr(pos_, nl - pos_);
  // Without a closing newline this is size() + 1, which the test at the top still takes as the
  // end.
  pos_ = nl + 1;
  return line;
}

namespace {

// The targets of the OTV plans are all in the standard layout.
std::vector<StageStep> otv_finishing(const std::string& target) {
  // The stages hand the image on by alternating between "tmp.bin" and "bin.tmp", so the stage
  // before these three must leave its output in "tmp.bin".
  constexpr otv::Form kForm = otv::Form::standard;
  return {{"otv_word_check", otv_word_check(kForm), "tmp.bin", "bin.tmp"},
          {"otv_byte_sum", otv_byte_sum(kForm), "bin.tmp", "tmp.bin"},
          {"otv_byte_check", otv_byte_check(kForm), "tmp.bin", target}};
}

// Expects a plan whose steps are still empty; `first` has to read the source "@" and write
// "tmp.bin", where the word check picks it up.
ChainPlan with_first(ChainPlan plan, StageStep first, const std::string& target) {
  plan.steps.push_back(std::move(first));
  for (auto& s : otv_finishing(target)) plan.steps.push_back(std::move(s));
  return plan;
}

}  // namespace

// Built on the first call and never changed afterwards: the benchmarks keep pointers to single
// plans while they run.
const std::vector<ChainPlan>& chain_plans() {
  static const std::vector<ChainPlan> plans = [] {
    std::vector<ChainPlan> p;
    p.push_back(with_first({"pid_to_otv", 2, 3, "pid.bin", {}, run_pid_to_otv_chain, Chain::pid_to_otv},
                           {"build_otv_from_pid", build_otv_from_pid, "@", "tmp.bin"}, "McZap.bin"));
    // The extra copy stage swaps the two working files for the checks, so the word check reads
    // "bin.tmp" here and not "tmp.bin".
    p.push_back({"otv_to_easy",
                 1,
                 1,
                 "otv.bin",
                 {{"extract_otv_for_easy", extract_otv_for_easy, "@", "tmp.bin"},
                  {"copy_with_transponder_count", copy_with_transponder_count, "tmp.bin", "bin.tmp"},
                  {"easy_word_check", easy_word_check, "bin.tmp", "tmp.bin"},
                  {"easy_byte_sum", easy_byte_sum, "tmp.bin", "bin.tmp"},
                  {"easy_byte_check", easy_byte_check, "bin.tmp", "Easy.bin"}},
                 run_otv_to_easy_chain,
                 Chain::otv_to_easy});
    p.push_back(with_first({"retarget", 1, 3, "long.bin", {}, run_retarget_chain, Chain::retarget},
                           {"retarget_otv_image", retarget_otv_image, "@", "tmp.bin"}, "McZap.bin"));
    p.push_back(with_first({"fake_onid", 3, 3, "long.bin", {}, run_fake_onid_chain, Chain::fake_onid},
                           {"retarget_with_fake_onids", retarget_with_fake_onids, "@", "tmp.bin"}, "McZap.bin"));
    p.push_back({"v71",
                 1,
                 14,
                 "otv.bin",
                 {{"build_max71_structure", build_max71_structure, "@", "tmp.bin"},
                  {"max71_word_check", max71_word_check, "tmp.bin", "bin.tmp"},
                  {"max71_byte_sum", max71_byte_sum, "bin.tmp", "tmp.bin"},
                  {"max71_byte_check", max71_byte_check, "tmp.bin", "MAX_71.bin"}},
                 run_v71_chain,
                 Chain::v71});
    // A single stage with no check stages after it, so its first step is also its last.
    p.push_back({"dbox",
                 6,
                 2,
                 "dbox.dvb",
                 {{"export_dbox_services", export_dbox_services, "@", "tmp.dvb"}},
                 run_dbox_chain,
                 Chain::dbox});
    return p;
  }();
  return plans;
}

// The file names must match the `source_file` entries in chain_plans, which the benchmarks open by
// name.
void write_sources(const std::string& dir) {
  using namespace imagekit;
  write_file(dir + "/pid.bin", stress_pid_image(2000, 400));
  write_file(dir + "/otv.bin", stress_otv_image(2000, 400));
  write_file(dir + "/long.bin", long_otv_source(1200000, 0x45, 2000, 400));
  write_file(dir + "/dbox.dvb", stress_dbox_list(2000));
  write_file(dir + "/Default.bin", stress_default_bin());
  write_file(dir + "/Default7.bin", stress_default7_bin());
}

RunState selections(const ChainPlan& plan) {
  RunState run;
  run.source_format = plan.source_format;
  // The typed number has to be in place before take_target runs. Benchmarks that call single
  // stages bypass the chain function, so the target is taken here for them.
  run.target_row = plan.typed_target;
  take_target(run, plan.takes);
  return run;
}

}  // namespace brovik::bench
