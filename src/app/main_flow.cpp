// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_flow.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/menus.h"
#include "app/target_mapping.h"
#include "convert/dbox_to_otv/dbox_chain.h"
#include "convert/pid_to_otv/pid_to_otv_chain.h"
#include "convert/otv_to_pid/otv_to_easy_chain.h"
#include "convert/otv_to_otv/fake_onid_chain.h"
#include "convert/otv_to_otv/retarget_chain.h"
#include "convert/otv_to_v71/v71_chain.h"
#include "run/chain.h"
#include "run/interrupts.h"

namespace brovik {

namespace {

bool is_otv_target(std::uint8_t t) {
  return t == kTargetMatrix || t == kTargetMcZap || t == kTargetMatrix67 || t == kTargetJstv || t == kTargetConaxGsx;
}

// Reads a menu answer; false when it is not a number (or input ended).
bool read_menu_answer(Console& console, std::uint8_t& answer) {
  const MenuNumber n = console.read_number();
  if (!n.ok) return false;
  answer = static_cast<std::uint8_t>(static_cast<std::uint32_t>(n.value) & 0xFF);
  return true;
}

int invalid_number(Console& console) {
  console.flush();
  console.error_line("Fehler 106: ung\xFCltige Zahl eingegeben - keine Konvertierung.");
  return kExitInvalidNumber;
}

// At most one chain runs: the conditions exclude each other. Nothing when
// none ran.
std::optional<ChainResult> run_selected_chain(RunState& run, Console& console) {
  const std::uint8_t s = run.source_format;
  const std::uint8_t t = run.target_code;
  if (s == kSourceOtv && t == kTargetEasy) return run_otv_to_easy_chain(run, console);
  if (s == kSourcePid && is_otv_target(t)) return run_pid_to_otv_chain(run, console);
  if (s == kSourcePid && t == kTargetEasy) {
    console.line("   Quell- und Zielformat gleich!!");
    return std::nullopt;
  }
  if (s == kSourceDbox && t == kTargetMatrix) return run_dbox_chain(run, console);
  if (s == kSourceOtv && is_otv_target(t)) return run_retarget_chain(run, console);
  if (s == kSourceFakeOnid && is_otv_target(t) && t != kTargetConaxGsx) return run_fake_onid_chain(run, console);
  return std::nullopt;
}

}  // namespace

int exit_status(std::span<const ChainResult> ran) {
  if (ran.empty()) return kExitNothingRan;
  const bool all_succeeded =
      std::all_of(ran.begin(), ran.end(), [](ChainResult r) { return r == ChainResult::succeeded; });
  return all_succeeded ? kExitOk : kExitFailed;
}

int run_chosen_chains(RunState& run, Console& console) {
  std::vector<ChainResult> ran;
  if (map_target_number(run)) ran.push_back(run_v71_chain(run, console));
  end_chain_interrupts(console);
  release_folder(run);
  if (const std::optional<ChainResult> result = run_selected_chain(run, console)) ran.push_back(*result);
  end_chain_interrupts(console);
  release_folder(run);

  const std::uint8_t t = run.target_code;
  if (t > 6 && t != kTargetMatrixV71 && t != kTargetConaxGsx) console.line("   Eingabefehler!");
  return exit_status(ran);
}

int run_brovik(RunState& run, Console& console) {
  write_opening_screen(console);
  if (!read_menu_answer(console, run.source_format)) return invalid_number(console);

  write_target_menu(run, console);
  if (!read_menu_answer(console, run.target_code)) return invalid_number(console);
  console.line_end();
  return run_selections(run, console);
}

int run_selections(RunState& run, Console& console) {
  const int code = run_chosen_chains(run, console);
  console.text("        end");
  console.flush();
  return code;
}

}  // namespace brovik
